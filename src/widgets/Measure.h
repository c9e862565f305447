#pragma once

#include "widgets/TextStyle.h"

#include <QFont>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

namespace veskar {

class Theme;

/// Measures laid-out text before any widget exists, so lists can compute row heights up
/// front. The text scale is fixed when the measurer is made; the three row heights are
/// computed once and cached for the measurer's life.
class Measure {
public:
    /// themeSource gives the current theme whenever a style is looked up.
    Measure(double textScaleFactor, std::function<const Theme&()> themeSource);

    /// Width and height of the text in the font (scaled by the text scale), in at most
    /// maxLines lines (0: any), within maxWidth (unbounded when absent).
    QSizeF computeTextSize(const QString& text, const QFont& font, int maxLines = 0,
        std::optional<double> maxWidth = std::nullopt) const;
    QSizeF computeTextSize(const QString& text, const TextStyle& style, int maxLines = 0,
        std::optional<double> maxWidth = std::nullopt) const;

    double bodyMediumHeight();
    double bodySmallHeight();
    double labelSmallHeight();

private:
    double heightOf(const TextStyle& style) const;

    double m_textScale;
    std::function<const Theme&()> m_themeSource;
    std::optional<double> m_bodyMedium;
    std::optional<double> m_bodySmall;
    std::optional<double> m_labelSmall;
};

}  // namespace veskar
