#pragma once

#include "model/ColorSchemes.h"
#include "widgets/CommonCard.h"

#include <optional>

namespace veskar {

class SelectIcon;

/// A colour choice: a square card with a round swatch of the primary, secondary and
/// tertiary colours of the scheme a colour seeds in the current brightness, or of the
/// system's scheme (then with an eyedropper in the corner). The card and its check badge
/// are drawn in that scheme too, and follow brightness changes around them.
class ColorSchemeBox : public CommonCard {
    Q_OBJECT
public:
    /// primaryColor: the seed; none follows the system's colour schemes.
    explicit ColorSchemeBox(std::optional<QColor> primaryColor, const ColorSchemes& system = {},
        QWidget* parent = nullptr);

    std::optional<QColor> primaryColor() const { return m_primaryColor; }
    void setSystemColorSchemes(const ColorSchemes& system);
    /// The scheme the box shows, in a brightness.
    static ColorScheme schemeFor(std::optional<QColor> primaryColor, const ColorSchemes& system, Brightness brightness);
    /// The swatch colours: primary (tall), secondary, tertiary (secondary when absent).
    static QList<QColor> swatchColors(const ColorScheme& scheme);
    const ColorScheme& scheme() const { return theme().colorScheme(); }
    /// Where the swatch and the eyedropper are drawn.
    QRectF swatchRect() const;
    QRect eyedropperRect() const;
    bool showsEyedropper() const { return !m_primaryColor; }
    SelectIcon* badge() const { return m_badge; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    std::optional<QColor> m_primaryColor;
    ColorSchemes m_system;
    SelectIcon* m_badge;
};

}  // namespace veskar
