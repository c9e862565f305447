#pragma once

#include "model/Enums.h"

#include <QList>

namespace veskar {

/// The dashboard's cards in the user's order and the view width; any change of the width is a new value.
struct DashboardState {
    QList<DashboardWidget> dashboardWidgets{};
    double viewWidth = 0;

    bool operator==(const DashboardState&) const = default;
};

}  // namespace veskar
