/*
 * Paints a rounded track and, over it, a fill as wide as the usage ratio. setUsage stores the
 * ratio and band and asks for a repaint; the colours are read from the theme at each paint.
 */
#include "pages/shared/UsageBar.h"

#include "widgets/ColorExtension.h"

#include <QPainter>

namespace veskar {

UsageBar::UsageBar(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("usageBar"));
    setFixedHeight(8);
}

void UsageBar::setUsage(double ratio, UsageBand band)
{
    m_ratio = ratio;
    m_band = band;
    update();
}

QColor UsageBar::bandColor(const ColorScheme& scheme, UsageBand band)
{
    switch (band) {
    case UsageBand::error:
        return scheme.error;
    case UsageBand::orange:
        return QColor(QRgb(0xFFFB8C00));
    case UsageBand::primary:
        break;
    }
    return scheme.primary;
}

void UsageBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ColorScheme& s = theme().colorScheme();
    const QRectF track(rect());
    p.setPen(Qt::NoPen);
    p.setBrush(s.surfaceContainerHighest);
    p.drawRoundedRect(track, 4, 4);
    // At zero or below only the track is drawn.
    if (m_ratio > 0) {
        p.setBrush(bandColor(s, m_band));
        // A ratio of 0.25 on a 200 pixel bar fills 50 pixels from the left.
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_ratio, track.height()), 4, 4);
    }
}

}  // namespace veskar
