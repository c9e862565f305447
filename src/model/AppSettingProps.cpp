#include "model/AppSettingProps.h"

namespace veskar {

QList<DashboardWidget> dashboardWidgetsSafeFormJson(const OrderedJson* list)
{
    if (!list || list->is_null()) {
        return defaultDashboardWidgets();
    }
    if (!list->is_array()) {
        json::fail("dashboardWidgets", "expected a list");
    }
    QList<DashboardWidget> out;
    for (const auto& item : *list) {
        const auto widget = item.is_string()
            ? fromStoredText<DashboardWidget>(item.get_ref<const std::string&>())
            : std::nullopt;
        if (!widget) {
            return defaultDashboardWidgets();
        }
        out.append(*widget);
    }
    return out;
}

AppSettingProps AppSettingProps::fromJson(const OrderedJson& object)
{
    return json::inRecord("AppSettingProps", [&] {
        json::requireObject(object, "AppSettingProps");
        const AppSettingProps d;
        AppSettingProps out;
        out.locale = json::optString(object, "locale");
        out.dashboardWidgets = dashboardWidgetsSafeFormJson(json::field(object, "dashboardWidgets"));
        out.onlyStatisticsProxy = json::boolOr(object, "onlyStatisticsProxy", d.onlyStatisticsProxy);
        out.autoLaunch = json::boolOr(object, "autoLaunch", d.autoLaunch);
        out.silentLaunch = json::boolOr(object, "silentLaunch", d.silentLaunch);
        out.autoRun = json::boolOr(object, "autoRun", d.autoRun);
        out.openLogs = json::boolOr(object, "openLogs", d.openLogs);
        out.closeConnections = json::boolOr(object, "closeConnections", d.closeConnections);
        out.testUrl = json::stringOr(object, "testUrl", d.testUrl);
        out.isAnimateToPage = json::boolOr(object, "isAnimateToPage", d.isAnimateToPage);
        out.autoCheckUpdate = json::boolOr(object, "autoCheckUpdate", d.autoCheckUpdate);
        out.showLabel = json::boolOr(object, "showLabel", d.showLabel);
        out.disclaimerAccepted = json::boolOr(object, "disclaimerAccepted", d.disclaimerAccepted);
        out.minimizeOnExit = json::boolOr(object, "minimizeOnExit", d.minimizeOnExit);
        out.hidden = json::boolOr(object, "hidden", d.hidden);
        return out;
    });
}

AppSettingProps AppSettingProps::safeFromJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return {};
    }
    return fromJson(*object);
}

OrderedJson AppSettingProps::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["locale"] = json::toJson(locale);
    OrderedJson widgets = OrderedJson::array();
    for (const DashboardWidget w : dashboardWidgets) {
        widgets.push_back(storedText(w));
    }
    out["dashboardWidgets"] = std::move(widgets);
    out["onlyStatisticsProxy"] = onlyStatisticsProxy;
    out["autoLaunch"] = autoLaunch;
    out["silentLaunch"] = silentLaunch;
    out["autoRun"] = autoRun;
    out["openLogs"] = openLogs;
    out["closeConnections"] = closeConnections;
    out["testUrl"] = json::toJson(testUrl);
    out["isAnimateToPage"] = isAnimateToPage;
    out["autoCheckUpdate"] = autoCheckUpdate;
    out["showLabel"] = showLabel;
    out["disclaimerAccepted"] = disclaimerAccepted;
    out["minimizeOnExit"] = minimizeOnExit;
    out["hidden"] = hidden;
    return out;
}

}  // namespace veskar
