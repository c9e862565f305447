/*
 * Reads the user's light or dark preference and accent colour afresh on each call.
 */
#include "platform/SystemAppearance.h"

#include "platform/win32/DesktopAccent.h"

#include <QSettings>

namespace veskar {

std::optional<bool> systemPrefersDark()
{
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    if (!light.isValid()) {
        return std::nullopt;
    }
    // The setting is stored the other way round: 0 gives true for dark, 1 gives false. A missing
    // value was already answered with nothing.
    return light.toInt() == 0;
}

std::optional<std::uint32_t> systemAccentColor()
{
    return win32::DesktopAccent::read();
}

}  // namespace veskar
