/*
 * Translates a native scan code into a physical key through the table of the platform chosen at
 * compile time; zero and codes the table lacks give nothing.
 */
#include "platform/NativeKeys.h"

#ifdef Q_OS_WIN
#include "platform/win32/HotKeyCodes.h"
#else
#include "platform/linux/X11KeyCodes.h"
#endif

namespace veskar {

std::optional<int> physicalKeyOfNativeScanCode(quint32 nativeScanCode)
{
    if (nativeScanCode == 0) {
        return std::nullopt;
    }
#ifdef Q_OS_WIN
    // The key message's value must first be converted to a scan code, which the table is keyed by.
    const auto key = win32::physicalKeyOfScanCode(win32::scanCodeOfKeyMessage(nativeScanCode));
#else
    const auto key = X11KeyCodes::physicalKeyOfKeycode(nativeScanCode);
#endif
    if (!key) {
        return std::nullopt;
    }
    return static_cast<int>(*key);
}

}  // namespace veskar
