#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace veskar {

/// Colour variants with fixed opacities (the opacity replaces the colour's own).
namespace ColorExtension {
QColor withOpacity(const QColor& c, double opacity);
/// The colour as a style-sheet value.
QString css(const QColor& c);
inline QColor toLight(const QColor& c)
{
    return withOpacity(c, 0.8);
}
inline QColor toLighter(const QColor& c)
{
    return withOpacity(c, 0.6);
}
inline QColor toSoft(const QColor& c)
{
    return withOpacity(c, 0.15);
}
/// HSL lightness lowered by 0.05 (clamped); hue, saturation and opacity kept.
QColor darken(const QColor& c);
/// The linear blend towards white on a dark scheme, towards black otherwise.
QColor blendDarken(const QColor& c, bool darkScheme, double factor);
/// How far apart two opaque colours stand in relative luminance, from 1 (alike) to 21 (black and
/// white), as accessibility guidance measures contrast.
double contrastRatio(const QColor& a, const QColor& b);
/// White or black, whichever stands further apart from `background`.
QColor readableOn(const QColor& background);
/// A label's or button's text in the colour, whichever text role its background calls for
/// (through the palette: a style sheet would put the widget through Qt's style-sheet style).
void setTextColour(QWidget* widget, const QColor& colour);
}  // namespace ColorExtension

}  // namespace veskar
