/*
 * Reads, writes and copies the stored settings through one field table, which ties each JSON key
 * to its member and to its slot in Changes. Stored data enter through compatibleFromJson, which
 * may rearrange an older layout before fromJson reads it with the table's special readers. The two
 * migrations work on a copy and return it, so a caller has to keep the result.
 */
#include "model/Config.h"

#include "model/FieldTable.h"

#include <QLoggingCategory>

namespace veskar {

namespace {

Q_LOGGING_CATEGORY(lcModel, "veskar.model")

using ConfigChanges = Config::Changes;

// Profile ids become file names: stored profiles and a current id that could not be used as one
// are dropped, with a warning.
QList<Profile> usableProfiles(const OrderedJson& list, std::string_view key)
{
    QList<Profile> out;
    for (const Profile& p : json::Strict::read<QList<Profile>>(list, key)) {
        if (Profile::isValidId(p.id)) {
            out.append(p);
        } else {
            qCWarning(lcModel) << "dropped a stored profile whose id cannot name a file:" << p.id;
        }
    }
    return out;
}

// A rejected id leaves the configuration without a current profile instead of failing the whole
// read.
std::optional<QString> usableProfileId(const OrderedJson& id, std::string_view key)
{
    const QString text = json::toString(id, key);
    if (!Profile::isValidId(text)) {
        qCWarning(lcModel) << "dropped a current profile id that cannot name a file";
        return std::nullopt;
    }
    return text;
}

// A new setting needs its member, its slot in Changes and a row here; without the row it is
// neither read nor written, and copyWith ignores its change.
constexpr auto kConfigFields =
    json::fieldTable<Config>("Config", json::field("appSetting", &Config::appSetting, &ConfigChanges::appSetting),
        json::field("profiles", &Config::profiles, &ConfigChanges::profiles).readWith(usableProfiles),
        json::field("hotKeyActions", &Config::hotKeyActions, &ConfigChanges::hotKeyActions),
        json::field("currentProfileId", &Config::currentProfileId, &ConfigChanges::currentProfileId)
            .readWith(usableProfileId),
        json::field("overrideDns", &Config::overrideDns, &ConfigChanges::overrideDns),
        json::field("dav", &Config::dav, &ConfigChanges::dav),
        json::field("networkProps", &Config::networkProps, &ConfigChanges::networkProps),
        json::field("vpnProps", &Config::vpnProps, &ConfigChanges::vpnProps),
        json::field("themeProps", &Config::themeProps, &ConfigChanges::themeProps)
            .readWith([](const OrderedJson& v, std::string_view) { return ThemeProps::safeFromJson(&v); }),
        json::field("proxiesStyle", &Config::proxiesStyle, &ConfigChanges::proxiesStyle),
        json::field("windowProps", &Config::windowProps, &ConfigChanges::windowProps),
        json::field("patchClashConfig", &Config::patchClashConfig, &ConfigChanges::patchClashConfig));

}  // namespace

Config Config::copyWith(const Changes& c) const
{
    return kConfigFields.copy(*this, c);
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
    // The old layout kept the switch beside the access control object, not in it. A missing switch
    // becomes an explicit null, which replaces any "enable" the legacy object held.
    carried["enable"] = flag == object.end() ? OrderedJson(nullptr) : *flag;
    OrderedJson data = object;
    // The legacy object replaces an "accessControl" already in "vpnProps", while the other keys
    // there stay. The change is made in a copy because the caller's JSON is const.
    data["vpnProps"]["accessControl"] = std::move(carried);
    return fromJson(data);
}

Config Config::fromJson(const OrderedJson& object)
{
    return kConfigFields.read(object);
}

OrderedJson Config::toJson() const
{
    return kConfigFields.write(*this);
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
        // indexOf gives -1 without a TUN card. With the TUN card at index 1 the new card takes
        // index 1 and the TUN card moves to 2.
        const qsizetype tun = widgets.indexOf(DashboardWidget::tunButton);
        widgets.insert(tun < 0 ? widgets.size() : tun, DashboardWidget::lanProxyButton);
    }
    return out;
}

Config Config::withNarrowedPrivateBypass() const
{
    Config out = *this;
    // This refers to the list of this object, not of the copy, so clearing the copy's list below
    // leaves the entries to walk through.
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
            // Looking in the stored list keeps an entry that comes later at its own place:
            // "172.2*", "172.25.*" becomes 20 to 24, 26 to 29, then 25. Looking in the new list
            // stops a second "172.2*" from adding the range again.
            if (!stored.contains(narrow) && !list.contains(narrow)) {
                list.append(narrow);
            }
        }
    }
    return out;
}

}  // namespace veskar
