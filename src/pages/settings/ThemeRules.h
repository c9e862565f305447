#pragma once

#include "model/Enums.h"
#include "model/ThemeProps.h"

#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// What the theme page shows and writes: the mode cards, the colour boxes and which of each is
/// selected. Each choice changes its own field of the theme and keeps the others.
namespace ThemeRules {

struct ModeCard {
    ThemeMode mode = ThemeMode::system;
    QString icon;
    QString labelKey;
    bool operator==(const ModeCard&) const = default;
};

/// The theme-mode cards in order: follow the system, light, dark.
const QList<ModeCard>& modeCards();
/// The colour boxes' values in order; the first, none, follows the desktop's accent colour.
const QList<std::optional<quint32>>& colors();

struct View {
    int selectedMode = -1;
    int selectedColor = -1;  // -1: a stored colour that no box offers
    bool pureBlack = false;
    bool operator==(const View&) const = default;
};
View view(const ThemeProps& theme);

ThemeProps withMode(const ThemeProps& theme, ThemeMode mode);
ThemeProps withColor(const ThemeProps& theme, const std::optional<quint32>& color);
ThemeProps withPureBlack(const ThemeProps& theme, bool pureBlack);

}  // namespace ThemeRules

}  // namespace veskar
