#pragma once

#include "platform/HotKeyBinding.h"

namespace veskar::win32 {

/// System-wide hotkeys of the calling thread (RegisterHotKey without a window): a WM_HOTKEY
/// message carrying the identifier is posted to the thread's queue when the combination goes
/// down. Windows only.
namespace ThreadHotKeys {

/// Identifiers an application may use.
inline constexpr int kFirstId = 0x0000;
inline constexpr int kLastId = 0xBFFF;

/// Registers the combination under `id`. The physical key is looked up in the active
/// keyboard layout, so the same key position fires on every layout. Refused when another
/// program (or thread) holds the combination; unsupported for keys and modifiers Windows
/// cannot register.
HotKeyOutcome registerHotKey(int id, const HotKeyBinding& binding);

/// Drops the registration under `id`, if any.
void unregisterHotKey(int id);

}  // namespace ThreadHotKeys

}  // namespace veskar::win32
