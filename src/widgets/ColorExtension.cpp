#include "widgets/ColorExtension.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>

namespace veskar {

QColor ColorExtension::withOpacity(const QColor& c, double opacity)
{
    QColor r = c;
    r.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return r;
}

QString ColorExtension::css(const QColor& c)
{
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
    auto mix = [factor](float a, float b) {
        return a + (b - a) * static_cast<float>(factor);
    };
    return QColor::fromRgbF(mix(c.redF(), target.redF()), mix(c.greenF(), target.greenF()),
        mix(c.blueF(), target.blueF()), mix(c.alphaF(), target.alphaF()));
}

void ColorExtension::setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette;
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace veskar
