#pragma once

#include <QColor>

#include <optional>

namespace veskar {

/// The system's accent colour schemes for light and dark brightness, each held as the primary
/// colour the full scheme is generated from; absent when the system gives none.
struct ColorSchemes {
    std::optional<QColor> lightColorScheme{};
    std::optional<QColor> darkColorScheme{};

    bool operator==(const ColorSchemes&) const = default;
};

}  // namespace veskar
