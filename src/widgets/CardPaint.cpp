/*
 * Paints card shapes with a painter, a rectangle and a theme handed in, and keeps no state between
 * calls. The functions differ in what they leave behind: roundBadge leaves its pen, brush and hint
 * set, clippedLow leaves its clip on for the caller's contents, and raised restores the painter.
 */
#include "widgets/CardPaint.h"

#include "widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace veskar {

namespace {

// The raised card's corner radius, its shadow's colour and how far the shadow falls.
constexpr double kRaisedRadius = 16;
const QColor kRaisedShadow(0, 0, 0, 40);
constexpr int kRaisedShadowDrop = 3;

}  // namespace

void CardPaint::roundBadge(QPainter& painter, const QRect& rect, const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(s.outlineVariant, 1));
    painter.setBrush(s.surfaceContainerHigh);
    // The outline is centred on the ellipse's edge, so half its width is taken off each side: in a
    // 20 wide rect the ellipse runs from 0.5 to 19.5 and the line still ends at 0 and 20.
    painter.drawEllipse(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
}

QPainterPath CardPaint::clippedLow(QPainter& painter, const QRect& box, const Theme& theme)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = theme.tokens().radius.medium;
    QPainterPath path;
    path.addRoundedRect(QRectF(box), r, r);
    painter.fillPath(path, theme.colorScheme().surfaceContainerLow);
    // This replaces a clip set earlier, so a caller that still needs that one saves the painter
    // first.
    painter.setClipPath(path);
    return path;
}

void CardPaint::raised(QPainter& painter, const QRect& rect, const Theme& theme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kRaisedShadow);
    painter.drawRoundedRect(QRectF(rect).translated(0, kRaisedShadowDrop), kRaisedRadius, kRaisedRadius);
    painter.setBrush(theme.colorScheme().surfaceContainerLowest);
    painter.drawRoundedRect(QRectF(rect), kRaisedRadius, kRaisedRadius);
    painter.restore();
}

}  // namespace veskar
