#pragma once

#include "model/Enums.h"
#include "model/HotKeyAction.h"
#include "platform/HotKeyBinding.h"

#include <QString>

#include <optional>

namespace veskar {

/// Physical keys and hotkey actions as the user sees them.
namespace KeyboardKeys {
/// The label of a physical key code (0x70000 plus its HID usage, or 0x12 for Fn): "A", "F5",
/// "CTRL" for either Control key; "Unknown" for a key outside the table.
QString label(int key);
/// The catalogue text of an action ("action_" and its name), or that key where the catalogue
/// has none.
QString actionMessage(const QString& actionName);
QString actionMessage(HotAction action);
/// The system-wide hotkey of a stored record: nothing when it has no key or no modifier (a bare
/// key is never a system-wide hotkey). Modifiers keep their meaning by name.
std::optional<HotKeyBinding> binding(const HotKeyAction& action);
/// The combination as text, modifiers first: "CTRL+SHIFT+A".
QString combination(const HotKeyAction& action);
}  // namespace KeyboardKeys

}  // namespace veskar
