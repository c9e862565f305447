/*
 * Computes new colours from given ones, leaving the arguments unchanged, and measures contrast to
 * choose between black and white text. readableOn compares two results of contrastRatio, which in
 * turn rests on relativeLuminance. setTextColour is the exception that changes something: it
 * writes to a widget's palette.
 */
#include "widgets/ColorExtension.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace veskar {

QColor ColorExtension::withOpacity(const QColor& c, double opacity)
{
    QColor r = c;
    r.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return r;
}

QString ColorExtension::css(const QColor& c)
{
    // The opacity is written as a fraction with three decimals: a colour 3, 169, 244 at opacity
    // 0.15 becomes rgba(3,169,244,0.150).
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
}

QColor ColorExtension::darken(const QColor& c)
{
    float h, s, l, a;
    c.toHsl().getHslF(&h, &s, &l, &a);
    return QColor::fromHslF(h, s, std::clamp(l - 0.05f, 0.0f, 1.0f), a).toRgb();
}

QColor ColorExtension::blendDarken(const QColor& c, bool darkScheme, double factor)
{
    const QColor target = darkScheme ? QColor(Qt::white) : QColor(Qt::black);
    // Factor 0 gives the colour itself and 1 the target; 0.25 takes a channel of 0.8 towards black
    // to 0.6. Opacity is mixed too, and as the target is opaque, a translucent colour grows more
    // opaque.
    auto mix = [factor](float a, float b) {
        return a + (b - a) * static_cast<float>(factor);
    };
    return QColor::fromRgbF(mix(c.redF(), target.redF()), mix(c.greenF(), target.greenF()),
        mix(c.blueF(), target.blueF()), mix(c.alphaF(), target.alphaF()));
}

namespace {

double relativeLuminance(const QColor& c)
{
    // Undoes the sRGB curve, since the weights below apply to linear light. They add up to 1, so
    // white gives 1 and black 0.
    const auto channel = [](double value) {
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = c.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

double ColorExtension::contrastRatio(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorExtension::readableOn(const QColor& background)
{
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // White wins a tie. The two ratios meet at a background luminance of about 0.18, and anything
    // lighter gets black.
    return contrastRatio(white, background) >= contrastRatio(black, background) ? white : black;
}

void ColorExtension::setTextColour(QWidget* widget, const QColor& colour)
{
    // Starting from an empty palette sets just these three roles; the widget goes on inheriting
    // the others from its surroundings.
    QPalette palette;
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace veskar
