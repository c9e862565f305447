/*
 * Turns the progress of a route's animation into offsets, opacities, colours and sequences.
 * RouteLayer asks again for sheet, popup and barrier values at each step of the animation, so a
 * frame depends on the arguments alone. The one thing kept between calls is the pair of container
 * sequence sets, built on first use.
 */
#include "widgets/RouteMotion.h"

#include "widgets/Easing.h"

#include <algorithm>
#include <cmath>

namespace veskar {
namespace {

bool running(AnimationStatus s)
{
    return s == AnimationStatus::forward || s == AnimationStatus::reverse;
}

}  // namespace

double RouteMotion::pageOffset(double animation, bool closing)
{
    const double v = Easing::value(closing ? Easing::easeInOut : Easing::fastOutSlowIn, animation);
    return 1.0 - v;
}

// Negative, so the covered page moves opposite to pageOffset's positive offset, and by a third as
// much: a curve value of 0.6 gives -0.2.
double RouteMotion::coveredPageOffset(double secondary, bool coverCloses)
{
    const double v = Easing::value(coverCloses ? Easing::easeInToLinear : Easing::linearToEaseOut, secondary);
    return -v / 3.0;
}

bool RouteMotion::edgeShadowShown(double animation)
{
    return Easing::value(Easing::linearToEaseOut, animation) >= 0.5;
}

QList<QColor> RouteMotion::edgeShadowColors(const QColor& inverseSurface)
{
    QColor shade = inverseSurface;
    shade.setAlphaF(0.06f);
    return {shade, QColor(0, 0, 0, 0)};
}

// Pages under 17 wide round to 0, for which edgeShadowStrip answers transparent.
int RouteMotion::edgeShadowWidth(int pageWidth)
{
    return static_cast<int>(std::lround(pageWidth * 0.03));
}

QColor RouteMotion::edgeShadowStrip(const QList<QColor>& colors, int d, int bandWidth)
{
    if (colors.isEmpty() || bandWidth <= 0)
        return QColor(0, 0, 0, 0);
    if (colors.size() == 1)
        return colors.first();
    const double segments = static_cast<double>(colors.size() - 1);
    const double position = std::clamp(static_cast<double>(d) / bandWidth, 0.0, 1.0) * segments;
    // Capped so that i + 1 stays a valid index at the band's far end. With three colours, d 7 and
    // bandWidth 10, position is 1.4: i is 1 and local 0.4, so 40% of the way from the second
    // colour to the third.
    const int i = std::min(static_cast<int>(position), static_cast<int>(colors.size()) - 2);
    const double local = position - i;
    const QColor& a = colors.at(i);
    const QColor& b = colors.at(i + 1);
    const auto mix = [local](float x, float y) {
        return x + (y - x) * static_cast<float>(local);
    };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
        mix(a.alphaF(), b.alphaF()));
}

double RouteMotion::sideSheetX(double areaWidth, double contentWidth, double animation)
{
    return areaWidth - contentWidth * Easing::value(Easing::decelerateFully, animation);
}

double RouteMotion::bottomSheetY(double areaHeight, double contentHeight, double animation)
{
    return areaHeight - contentHeight * Easing::value(Easing::decelerateFully, animation);
}

double RouteMotion::barrierShare(double animation)
{
    return Easing::value(Easing::ease, animation);
}

QPointF RouteMotion::popupPosition(QPointF targetOffset, QSizeF menu, QSizeF area)
{
    const QPointF anchor = targetOffset + QPointF(48, 12);
    // The floor of 0 keeps the clamp's bounds in order when the menu is larger than the area.
    const double maxX = std::max(0.0, area.width() - 16 - menu.width());
    const double maxY = std::max(0.0, area.height() - 16 - menu.height());
    // The menu's right edge meets the anchor: target x 100 and a menu 120 wide give 148 - 120 =
    // 28.
    return {std::clamp(anchor.x() - menu.width(), 0.0, maxX), std::clamp(anchor.y(), 0.0, maxY)};
}

RouteMotion::PopupFrame RouteMotion::popupFrame(double animation)
{
    const double v = Easing::value(Easing::easeIn, animation);
    return {0.1 + 0.9 * v, 10 * (1 - v), 0.8 + 0.2 * v};
}

RouteMotion::ContainerSequences RouteMotion::containerSequences(bool closing, bool interrupted)
{
    static const ContainerSequences listed{
        TweenSequence({{1, 1, 1.0}}),
        TweenSequence({{0, 0, 0.2}, {0, 1, 0.2}, {1, 1, 0.6}}),
        TweenSequence({{0, 0, 0.2}, {0, 1, 0.2}, {1, 1, 0.6}}),
    };
    // Made once and kept, like the sequences themselves.
    static const ContainerSequences flipped{listed.closedOpacity.flipped(), listed.openOpacity.flipped(),
        listed.color.flipped()};
    // Must test the same condition as containerProgress, or sequences and progress would run by
    // different rules.
    return closing && !interrupted ? flipped : listed;
}

double RouteMotion::containerProgress(double animation, bool closing, bool interrupted)
{
    // The curve mirrored: at 0.25 it is read at 0.75 and taken from 1. An interrupted close keeps
    // the opening formula, so turning round midway causes no jump.
    if (closing && !interrupted)
        return 1.0 - Easing::value(Easing::standard, 1.0 - animation);
    return Easing::value(Easing::standard, animation);
}

bool RouteMotion::isInterrupted(AnimationStatus last, AnimationStatus previous)
{
    return running(last) && running(previous);
}

}  // namespace veskar
