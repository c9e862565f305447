#include "widgets/FocusRing.h"

#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace veskar {
namespace {

constexpr const char* kShownProperty = "focusRingShown";

}  // namespace

QColor FocusRing::colour(const Theme& theme)
{
    return theme.colorScheme().secondary;
}

void FocusRing::paint(QPainter& painter, QWidget& widget, const QRectF& shape, double radius, const QColor& colour)
{
    const bool focused = widget.hasFocus();
    widget.setProperty(kShownProperty, focused);
    if (!focused) {
        return;
    }
    const double ring = ThemeHost::of(&widget).tokens().sizes.focusRing;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, ring));
    painter.setBrush(Qt::NoBrush);
    const QRectF line = shape.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2);
    const double inner = std::max(0.0, radius - ring / 2);
    painter.drawRoundedRect(line, inner, inner);
    painter.restore();
}

bool FocusRing::shown(const QWidget& widget)
{
    return widget.property(kShownProperty).toBool();
}

}  // namespace veskar
