/*
 * Reads and writes the application's behaviour settings through one table of fields. The dashboard
 * list has a reader of its own, which the table calls in place of the ordinary one: it answers an
 * unknown card with the default list but still fails on a value that is not a list.
 */
#include "model/AppSettingProps.h"

#include "model/FieldTable.h"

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
        // The type is checked first because get_ref throws when the value does not hold a string.
        const auto widget =
            item.is_string() ? fromStoredText<DashboardWidget>(item.get_ref<const std::string&>()) : std::nullopt;
        // One bad item also drops the cards already collected: two good names followed by a number
        // give the default list, not those two.
        if (!widget) {
            return defaultDashboardWidgets();
        }
        out.append(*widget);
    }
    return out;
}

namespace {

constexpr auto kAppSettingPropsFields = json::fieldTable<AppSettingProps>("AppSettingProps",
    json::field("locale", &AppSettingProps::locale),
    json::field("dashboardWidgets", &AppSettingProps::dashboardWidgets)
        .readWith([](const OrderedJson& v, std::string_view) { return dashboardWidgetsSafeFormJson(&v); }),
    json::field("onlyStatisticsProxy", &AppSettingProps::onlyStatisticsProxy),
    json::field("autoLaunch", &AppSettingProps::autoLaunch),
    json::field("silentLaunch", &AppSettingProps::silentLaunch), json::field("autoRun", &AppSettingProps::autoRun),
    json::field("openLogs", &AppSettingProps::openLogs),
    json::field("closeConnections", &AppSettingProps::closeConnections),
    json::field("testUrl", &AppSettingProps::testUrl),
    json::field("isAnimateToPage", &AppSettingProps::isAnimateToPage),
    json::field("autoCheckUpdate", &AppSettingProps::autoCheckUpdate),
    json::field("showLabel", &AppSettingProps::showLabel),
    json::field("disclaimerAccepted", &AppSettingProps::disclaimerAccepted),
    json::field("minimizeOnExit", &AppSettingProps::minimizeOnExit), json::field("hidden", &AppSettingProps::hidden));

}  // namespace

AppSettingProps AppSettingProps::fromJson(const OrderedJson& object)
{
    return kAppSettingPropsFields.read(object);
}

AppSettingProps AppSettingProps::safeFromJson(const OrderedJson* object)
{
    // A null pointer and a JSON null both give the member defaults. Anything else goes to the
    // strict reader, and its failure passes on to the caller.
    if (!object || object->is_null()) {
        return {};
    }
    return fromJson(*object);
}

OrderedJson AppSettingProps::toJson() const
{
    return kAppSettingPropsFields.write(*this);
}

}  // namespace veskar
