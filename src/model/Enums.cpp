/*
 * Holds what the enumerations need beyond their name and stored text tables: the profile spelling
 * of group types, the platforms and default set of the dashboard cards, and the width classes of
 * the layout. Both spelling functions search one table in opposite directions, so a row added
 * there serves both.
 */
#include "model/Enums.h"

namespace veskar {

namespace {

struct ProfileTypeText {
    GroupType type;
    std::string_view text;
};

constexpr std::array<ProfileTypeText, 5> kProfileTypeTexts{{
    {GroupType::Selector, "select"},
    {GroupType::URLTest, "url-test"},
    {GroupType::Fallback, "fallback"},
    {GroupType::LoadBalance, "load-balance"},
    {GroupType::Relay, "relay"},
}};

}  // namespace

std::string groupTypeProfileText(GroupType type)
{
    for (const auto& t : kProfileTypeTexts) {
        if (t.type == type) {
            return std::string(t.text);
        }
    }
    // Reached for a group type without a row in the table: the caller gets an empty text, not a
    // failure.
    return {};
}

// The match is exact, so the core's own spelling "URLTest" is refused here like any unknown word.
GroupType groupTypeParseProfileType(std::string_view text)
{
    for (const auto& t : kProfileTypeTexts) {
        if (t.text == text) {
            return t.type;
        }
    }
    throw JsonReadError("unknown proxy group type \"" + std::string(text) + "\"");
}

bool groupTypeIsComputedSelected(GroupType type)
{
    return type == GroupType::URLTest || type == GroupType::Fallback;
}

QStringList groupTypeValueList()
{
    QStringList out;
    for (const GroupType t : enumValues<GroupType>()) {
        // For GroupType the name and the stored text are the same in every entry, so the name can
        // stand for the stored text.
        out.append(enumName(t));
    }
    return out;
}

QList<SupportPlatform> dashboardWidgetPlatforms(DashboardWidget widget)
{
    switch (widget) {
    case DashboardWidget::systemProxyButton:
    case DashboardWidget::lanProxyButton:
    case DashboardWidget::tunButton:
        return {SupportPlatform::Linux, SupportPlatform::MacOS, SupportPlatform::Windows};
    // A new card lands here and is offered on Android too, unless it is listed above.
    default:
        return {SupportPlatform::Windows, SupportPlatform::MacOS, SupportPlatform::Linux, SupportPlatform::Android};
    }
}

QList<DashboardWidget> defaultDashboardWidgets()
{
    return {DashboardWidget::outboundMode, DashboardWidget::trafficUsage, DashboardWidget::lanProxyButton,
        DashboardWidget::tunButton};
}

ViewMode viewModeForWidth(double viewWidth)
{
    if (viewWidth <= 600) {
        return ViewMode::mobile;
    }
    if (viewWidth <= 840) {
        return ViewMode::laptop;
    }
    // Wider than 840, and NaN (every comparison with it is false).
    return ViewMode::desktop;
}

}  // namespace veskar
