#pragma once

#include "model/ThemeProps.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// The choices of the sign-in page's theme menu and its colour dialog, each a copy of the
/// theme with one field changed.
class ThemeMenu {
public:
    enum class Choice { system, light, dark, pureBlack, color };

    /// The colours of the colour dialog, in order; the first, none, is the default colour.
    static const QList<std::optional<quint32>>& palette();
    /// What a screen reader reads for a colour choice: the colour's code, the same in every
    /// language, and "Default" for none (the default colour).
    static QString colorName(const std::optional<quint32>& color);
    /// The palette entry that is marked chosen for the theme's colour; -1 when none matches.
    static int chosenIndex(const std::optional<quint32>& primaryColor);
    /// A mode entry sets the mode, "Pure black mode" flips it; "Theme color" changes nothing
    /// here (it opens the colour dialog).
    static ThemeProps choose(const ThemeProps& theme, Choice choice);
    static ThemeProps withPureBlack(const ThemeProps& theme, bool pureBlack);
    static ThemeProps withColor(const ThemeProps& theme, const std::optional<quint32>& color);
    /// The dot on the theme button: amber for light, indigo for dark, none for the system's.
    static std::optional<QColor> modeDot(ThemeMode mode);
};

}  // namespace veskar
