#pragma once

#include "model/Enums.h"
#include "model/Json.h"

#include <QtGlobal>

#include <optional>

namespace veskar {

/// The theme of the user interface.
struct ThemeProps {
    std::optional<quint32> primaryColor;  ///< ARGB seed colour; null follows the system
    ThemeMode themeMode = ThemeMode::system;
    bool pureBlack = false;

    /// Used when no theme is stored or the stored one cannot be read: light, light blue.
    static ThemeProps defaultThemeProps();

    static ThemeProps fromJson(const OrderedJson& object);
    /// Absent yields `defaultThemeProps`; a value that is not an object fails; any failure inside
    /// the object yields `defaultThemeProps`.
    static ThemeProps safeFromJson(const OrderedJson* object);
    OrderedJson toJson() const;

    bool operator==(const ThemeProps&) const = default;
};

}  // namespace veskar
