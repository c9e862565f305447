/*
 * Paints the backdrop in layers, each over the last: a diagonal three-colour wash, translucent
 * white light spots, then thin rings. The painter's state is saved and restored around it, so
 * callers can go on drawing with their own settings.
 */
#include "pages/auth/LoginBackground.h"

#include "widgets/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace veskar {

void LoginBackground::paint(QPainter& painter, const QRect& rect, const Theme& theme)
{
    const ColorScheme& s = theme.colorScheme();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wash(rect.topLeft(), rect.bottomRight());
    wash.setColorAt(0, s.primary);
    wash.setColorAt(0.55, s.tertiary);
    wash.setColorAt(1, s.secondary.darker(130));
    painter.fillRect(rect, wash);
    // Soft light spots, placed by fractions of the size so the picture scales with the window.
    const struct {
        double x, y, r;
        int alpha;
    } spots[] = {{0.15, 0.2, 0.45, 70}, {0.85, 0.75, 0.55, 60}, {0.6, 0.1, 0.25, 50}, {0.3, 0.9, 0.3, 45}};
    // Radii follow the longer side, centres follow each side. In a rect of 1000 by 600 at the
    // origin, the first spot lies at (150, 120) with radius 450.
    const double size = std::max(rect.width(), rect.height());
    for (const auto& spot : spots) {
        const QPointF centre(rect.left() + spot.x * rect.width(), rect.top() + spot.y * rect.height());
        QRadialGradient light(centre, spot.r * size);
        light.setColorAt(0, QColor(255, 255, 255, spot.alpha));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(rect, light);
    }
    painter.setPen(QPen(QColor(255, 255, 255, 40), 2));
    painter.setBrush(Qt::NoBrush);
    // For that same rect the rings have radii 120, 240, 360 and 480 around (800, 150).
    for (int i = 1; i <= 4; ++i) {
        const double r = size * 0.12 * i;
        painter.drawEllipse(QPointF(rect.left() + rect.width() * 0.8, rect.top() + rect.height() * 0.25), r, r);
    }
    painter.restore();
}

}  // namespace veskar
