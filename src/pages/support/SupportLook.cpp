/*
 * Paints a card's background; the antialiasing and the clip stay set on the caller's painter, and
 * the clip replaces one that was set before.
 */
#include "pages/support/SupportLook.h"

#include "widgets/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace veskar {

QPainterPath SupportLook::paintCard(QPainter& painter, const QRect& box, const Theme& theme)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double r = theme.tokens().radius.medium;
    QPainterPath path;
    path.addRoundedRect(QRectF(box), r, r);
    painter.fillPath(path, theme.colorScheme().surfaceContainerLow);
    painter.setClipPath(path);
    return path;
}

}  // namespace veskar
