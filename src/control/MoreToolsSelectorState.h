#pragma once

#include "control/NavigationItem.h"

#include <QList>

namespace veskar {

/// The items the tools page lists.
struct MoreToolsSelectorState {
    QList<NavigationItem> navigationItems{};

    bool operator==(const MoreToolsSelectorState&) const = default;
};

}  // namespace veskar
