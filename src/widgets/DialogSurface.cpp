/*
 * Draws a dialog's rounded sheet and closes the route that holds it. The route is looked up at
 * each call, so before the dialog is on a route the closing methods do nothing.
 */
#include "widgets/DialogSurface.h"

#include "widgets/Route.h"
#include "widgets/Theme.h"

#include <QPainter>

namespace veskar {

void DialogSurface::dismiss()
{
    if (Route* route = Route::of(this)) {
        route->close();
    }
}

bool DialogSurface::isShownInRoute() const
{
    const Route* route = Route::of(this);
    // False both without a route and once closing has begun, which is what makes
    // DialogOf::finish() ignore a second answer.
    return route && route->isOpen();
}

void DialogSurface::closeRouteFinished()
{
    if (Route* route = Route::of(this)) {
        // A value, so that the route counts as answered rather than dismissed.
        route->close(QVariant(true));
    }
}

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
