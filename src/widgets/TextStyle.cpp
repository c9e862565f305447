/*
 * Derives changed copies of a text style and turns a style into a Qt font; the source style stays
 * as it was.
 */
#include "widgets/TextStyle.h"

#include "widgets/ColorExtension.h"

namespace veskar {

TextStyle TextStyle::toLight() const
{
    TextStyle r = *this;
    if (r.color)
        r.color = ColorExtension::toLight(*r.color);
    return r;
}

TextStyle TextStyle::toLighter() const
{
    TextStyle r = *this;
    if (r.color)
        r.color = ColorExtension::toLighter(*r.color);
    return r;
}

TextStyle TextStyle::toBold() const
{
    TextStyle r = *this;
    r.weight = 700;
    return r;
}

TextStyle TextStyle::adjustSize(int n) const
{
    TextStyle r = *this;
    r.fontSize += n;
    return r;
}

TextStyle TextStyle::withColor(const QColor& c) const
{
    TextStyle r = *this;
    r.color = c;
    return r;
}

QFont TextStyle::font(const QFont& base) const
{
    // A QFont holds neither colour nor line height, so the code that draws the text must apply
    // those.
    QFont f = base;
    f.setPixelSize(qRound(fontSize));
    f.setWeight(static_cast<QFont::Weight>(weight));
    // Zero keeps the base font's own letter spacing.
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return f;
}

}  // namespace veskar
