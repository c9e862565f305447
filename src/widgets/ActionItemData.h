#pragma once

#include "widgets/ActionType.h"

#include <QString>

#include <functional>

namespace veskar {

/// One entry of a popup menu.
struct ActionItemData {
    int iconSize = 18;
    QString label;
    std::function<void()> onPressed;
    QString icon;  // one of the kit's icons; none when empty
    ActionType type = ActionType::primary;
};

}  // namespace veskar
