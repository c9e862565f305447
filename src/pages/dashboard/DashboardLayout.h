#pragma once

#include "model/AppSettingProps.h"
#include "model/Enums.h"

#include <QList>

namespace veskar {

/// Which cards the dashboard shows and offers, and how its grid and margins follow the view.
class DashboardLayout {
public:
    /// The platform whose cards this build offers.
    static constexpr SupportPlatform platform = SupportPlatform::Windows;

    /// Grid columns: four per started 350 pixels of view width, at least 8.
    static int columns(double viewWidth);
    /// The page's left and right margin.
    static int horizontalMargin(double windowWidth);
    /// The saved cards in their saved order, without those the grid never holds (the node
    /// selector sits above the grid; the intranet address is only ever added by hand).
    static QList<DashboardWidget> shown(const QList<DashboardWidget>& saved);
    /// Every card that may still be added to a grid holding `onGrid`, in declaration order.
    static QList<DashboardWidget> addable(const QList<DashboardWidget>& onGrid);
    /// The settings with the grid's cards stored as the dashboard's layout.
    static AppSettingProps withSaved(const AppSettingProps& settings, const QList<DashboardWidget>& onGrid);
};

}  // namespace veskar
