#include "model/Config.h"

#include <QLoggingCategory>

namespace veskar {

namespace {

Q_LOGGING_CATEGORY(lcModel, "veskar.model")

}  // namespace

Config Config::copyWith(const Changes& c) const
{
    Config out;
    out.appSetting = changed(c.appSetting, appSetting);
    out.profiles = changed(c.profiles, profiles);
    out.hotKeyActions = changed(c.hotKeyActions, hotKeyActions);
    out.currentProfileId = c.currentProfileId.applyTo(currentProfileId);
    out.overrideDns = changed(c.overrideDns, overrideDns);
    out.dav = c.dav.applyTo(dav);
    out.networkProps = changed(c.networkProps, networkProps);
    out.vpnProps = changed(c.vpnProps, vpnProps);
    out.themeProps = changed(c.themeProps, themeProps);
    out.proxiesStyle = changed(c.proxiesStyle, proxiesStyle);
    out.windowProps = changed(c.windowProps, windowProps);
    out.patchClashConfig = changed(c.patchClashConfig, patchClashConfig);
    return out;
}

Config Config::compatibleFromJson(const OrderedJson& object)
{
    if (!object.is_object()) {
        return fromJson(object);
    }
    // The carry-over is best effort: unless both the legacy access control and "vpnProps" are
    // objects, the data are read as they are.
    const OrderedJson* legacy = json::field(object, "accessControl");
    const OrderedJson* vpn = json::field(object, "vpnProps");
    if (!legacy || !legacy->is_object() || !vpn || !vpn->is_object()) {
        return fromJson(object);
    }
    OrderedJson carried = *legacy;
    const auto flag = object.find("isAccessControl");
    carried["enable"] = flag == object.end() ? OrderedJson(nullptr) : *flag;
    OrderedJson data = object;
    data["vpnProps"]["accessControl"] = std::move(carried);
    return fromJson(data);
}

Config Config::fromJson(const OrderedJson& object)
{
    return json::inRecord("Config", [&] {
        json::requireObject(object, "Config");
        Config out;
        out.appSetting = json::inKey(
            "appSetting", [&] { return AppSettingProps::safeFromJson(json::field(object, "appSetting")); });
        const QList<Profile> profiles = json::listOf(
            object, "profiles", [](const OrderedJson& item) { return Profile::fromJson(item); });
        for (const Profile& p : profiles) {
            if (Profile::isValidId(p.id)) {
                out.profiles.append(p);
            } else {
                qCWarning(lcModel) << "dropped a stored profile whose id cannot name a file:" << p.id;
            }
        }
        out.hotKeyActions = json::listOf(
            object, "hotKeyActions", [](const OrderedJson& item) { return HotKeyAction::fromJson(item); });
        out.currentProfileId = json::optString(object, "currentProfileId");
        if (out.currentProfileId && !Profile::isValidId(*out.currentProfileId)) {
            qCWarning(lcModel) << "dropped a current profile id that cannot name a file";
            out.currentProfileId.reset();
        }
        out.overrideDns = json::boolOr(object, "overrideDns", false);
        out.dav = json::optRecord(object, "dav", &DAV::fromJson);
        out.networkProps = json::inKey(
            "networkProps", [&] { return NetworkProps::fromJson(json::field(object, "networkProps")); });
        out.vpnProps = json::inKey(
            "vpnProps", [&] { return VpnProps::fromJson(json::field(object, "vpnProps")); });
        out.themeProps = ThemeProps::safeFromJson(json::field(object, "themeProps"));
        out.proxiesStyle = json::inKey(
            "proxiesStyle", [&] { return ProxiesStyle::fromJson(json::field(object, "proxiesStyle")); });
        out.windowProps = json::inKey(
            "windowProps", [&] { return WindowProps::fromJson(json::field(object, "windowProps")); });
        out.patchClashConfig = json::optRecord(object, "patchClashConfig", &ClashConfig::fromJson)
                                   .value_or(ClashConfig{});
        return out;
    });
}

OrderedJson Config::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["appSetting"] = appSetting.toJson();
    out["profiles"] = json::listToJson(profiles);
    out["hotKeyActions"] = json::listToJson(hotKeyActions);
    out["currentProfileId"] = json::toJson(currentProfileId);
    out["overrideDns"] = overrideDns;
    out["dav"] = dav ? dav->toJson() : OrderedJson(nullptr);
    out["networkProps"] = networkProps.toJson();
    out["vpnProps"] = vpnProps.toJson();
    out["themeProps"] = themeProps.toJson();
    out["proxiesStyle"] = proxiesStyle.toJson();
    out["windowProps"] = windowProps.toJson();
    out["patchClashConfig"] = patchClashConfig.toJson();
    return out;
}

std::optional<Profile> Config::currentProfile() const
{
    return Profile::getProfile(profiles, currentProfileId);
}

Config Config::withLanProxyCard() const
{
    Config out = *this;
    auto& widgets = out.appSetting.dashboardWidgets;
    if (!widgets.contains(DashboardWidget::lanProxyButton)) {
        const qsizetype tun = widgets.indexOf(DashboardWidget::tunButton);
        widgets.insert(tun < 0 ? widgets.size() : tun, DashboardWidget::lanProxyButton);
    }
    return out;
}

Config Config::withNarrowedPrivateBypass() const
{
    Config out = *this;
    const QStringList& stored = networkProps.bypassDomain;
    QStringList& list = out.networkProps.bypassDomain;
    list.clear();
    for (const QString& entry : stored) {
        if (entry != QStringLiteral("172.2*")) {
            list.append(entry);
            continue;
        }
        for (int second = 20; second <= 29; ++second) {
            const QString narrow = QStringLiteral("172.%1.*").arg(second);
            if (!stored.contains(narrow) && !list.contains(narrow)) {
                list.append(narrow);
            }
        }
    }
    return out;
}

}  // namespace veskar
