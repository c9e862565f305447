/*
 * Paints a translucent black layer with a white spinner at its centre.
 */
#include "pages/auth/BusyLayer.h"

#include "pages/auth/AuthLook.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QPainter>

namespace veskar {

BusyLayer::BusyLayer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("busyLayer"));
    auto* spinner = new ProgressSpinner(this);
    AuthLook::drawInWhite(spinner);
    spinner->setFixedSize(40, 40);
    m_spinner = spinner;
}

void BusyLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 115));
}

void BusyLayer::resizeEvent(QResizeEvent*)
{
    // No layout holds the spinner, so it is centred again at each resize: in a width of 400, its
    // 40 pixels start at x = 180.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

}  // namespace veskar
