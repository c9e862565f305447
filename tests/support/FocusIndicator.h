#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace veskar::test {

/// The contrast of two colours as accessibility guidance measures it, from 1 (alike) to 21.
inline double contrastOf(const QColor& a, const QColor& b)
{
    const auto channel = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor& c) {
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The widget as it shows in its window, with everything behind it, at one pixel per logical
/// pixel (the offscreen screen's scale).
inline QImage shownPicture(QWidget* widget)
{
    QWidget* window = widget->window();
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
}

/// How thick the focus indicator is that two pictures of one widget show, with the focus and
/// without it: along the middle of each side, from the edge to the middle, the pixels whose colour
/// with the focus stands at least `ratio` apart from the same pixel's without it; the count of
/// the side that has fewest. A ring of 2 px in a colour that stands 3:1 from what it covers
/// counts 2.
inline int focusIndicatorWidth(const QImage& focused, const QImage& unfocused, double ratio = 3.0)
{
    if (focused.size() != unfocused.size() || focused.isNull()) {
        return 0;
    }
    const int w = focused.width();
    const int h = focused.height();
    const auto changed = [&](int x, int y) {
        return contrastOf(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= ratio;
    };
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    for (int x = 0; x < w / 2; ++x) {
        left += changed(x, h / 2);
        right += changed(w - 1 - x, h / 2);
    }
    for (int y = 0; y < h / 2; ++y) {
        top += changed(w / 2, y);
        bottom += changed(w / 2, h - 1 - y);
    }
    return std::min({left, right, top, bottom});
}

}  // namespace veskar::test
