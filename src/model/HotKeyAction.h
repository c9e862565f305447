#pragma once

#include "model/Enums.h"
#include "model/Json.h"

#include <optional>
#include <set>

namespace veskar {

/// One global hotkey.
struct HotKeyAction {
    HotAction action = HotAction::start;
    std::optional<int> key;  ///< USB HID usage code of the physical key
    std::set<KeyboardModifier> modifiers;

    /// "action" is required; "modifiers" is a list of names read into a set (a null or unknown
    /// item fails).
    static HotKeyAction fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const HotKeyAction&) const = default;
};

}  // namespace veskar
