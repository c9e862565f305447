/*
 * Registers hotkeys for the calling thread by joining the key tables with the active layout.
 * Windows ties such a registration to its thread, so it must be dropped on that same thread.
 */
#include "platform/win32/ThreadHotKeys.h"

#include "platform/win32/HotKeyCodes.h"

#include <windows.h>

namespace veskar::win32::ThreadHotKeys {

HotKeyOutcome registerHotKey(int id, const HotKeyBinding& binding)
{
    const auto key = windowsKeyOf(binding.key);
    const auto modifiers = windowsModifiers(binding.modifiers);
    if (!key || !modifiers || id < kFirstId || id > kLastId) {
        return HotKeyOutcome::unsupported;
    }
    // MapVirtualKeyW gives 0 when the layout has no key there; the table's virtual key is then
    // used.
    const auto layoutKey = static_cast<std::uint8_t>(MapVirtualKeyW(key->scanCode, MAPVK_VSC_TO_VK_EX));
    const UINT virtualKey = virtualKeyToRegister(*key, layoutKey);
    return RegisterHotKey(nullptr, id, *modifiers, virtualKey) ? HotKeyOutcome::registered : HotKeyOutcome::refused;
}

void unregisterHotKey(int id)
{
    UnregisterHotKey(nullptr, id);
}

}  // namespace veskar::win32::ThreadHotKeys
