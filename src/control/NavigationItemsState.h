/*
 * Wraps the navigation entries as one value, equal when they match in order.
 */
#pragma once

#include "control/NavigationItem.h"

#include <QList>

namespace veskar {

/// Navigation items.
struct NavigationItemsState {
    QList<NavigationItem> value{};

    bool operator==(const NavigationItemsState&) const = default;
};

}  // namespace veskar
