/*
 * Holds an ordered list of navigation items; two states are equal when their lists are.
 */
#pragma once

#include "model/NavigationItem.h"

#include <QList>

namespace veskar {

/// Navigation items.
struct NavigationItemsState {
    QList<NavigationItem> value{};

    bool operator==(const NavigationItemsState&) const = default;
};

}  // namespace veskar
