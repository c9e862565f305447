/*
 * Turns a view width into grid columns and margins, and a saved layout into the cards shown and
 * offered. The functions here keep no state and return new values.
 */
#include "pages/dashboard/DashboardLayout.h"

#include <algorithm>
#include <cmath>

namespace veskar {

namespace {

bool dashboardLayoutOffered(DashboardWidget widget)
{
    return dashboardWidgetPlatforms(widget).contains(DashboardLayout::platform) &&
        widget != DashboardWidget::proxySelector;
}

}  // namespace

int DashboardLayout::columns(double viewWidth)
{
    if (!std::isfinite(viewWidth) || viewWidth <= 0) {
        return 8;
    }
    // A width of 800 gives ceil(2.29) = 3 and so 12 columns; 350 gives 4, which the minimum lifts
    // to 8.
    return std::max(4 * static_cast<int>(std::ceil(viewWidth / 350.0)), 8);
}

int DashboardLayout::horizontalMargin(double windowWidth)
{
    return windowWidth >= 400 ? 16 : 12;
}

QList<DashboardWidget> DashboardLayout::shown(const QList<DashboardWidget>& saved)
{
    QList<DashboardWidget> out;
    for (DashboardWidget widget : saved) {
        // The intranet address is dropped here but not in addable(), so it stays on offer even
        // when a saved layout holds it.
        if (dashboardLayoutOffered(widget) && widget != DashboardWidget::intranetIp) {
            out.append(widget);
        }
    }
    return out;
}

QList<DashboardWidget> DashboardLayout::addable(const QList<DashboardWidget>& onGrid)
{
    QList<DashboardWidget> out;
    for (const auto& entry : EnumTraits<DashboardWidget>::entries) {
        if (dashboardLayoutOffered(entry.value) && !onGrid.contains(entry.value)) {
            out.append(entry.value);
        }
    }
    return out;
}

AppSettingProps DashboardLayout::withSaved(const AppSettingProps& settings, const QList<DashboardWidget>& onGrid)
{
    AppSettingProps next = settings;
    next.dashboardWidgets = onGrid;
    return next;
}

}  // namespace veskar
