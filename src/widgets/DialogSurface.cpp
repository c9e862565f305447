#include "widgets/DialogSurface.h"

#include "widgets/Theme.h"

#include <QPainter>

namespace veskar {

void DialogSurface::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(t.colorScheme().surfaceContainerHigh);
    painter.drawRoundedRect(QRectF(rect()), t.tokens().radius.dialog, t.tokens().radius.dialog);
}

}  // namespace veskar
