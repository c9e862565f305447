/*
 * Draws a radio control from theme sizes, colours and opacities, and holds the one flag that says
 * whether it is selected. That flag changes only through setSelected, so whoever handles the click
 * has to call it back. applyTheme turns the theme's box size into a fixed widget size.
 */
#include "widgets/Radio.h"

#include "widgets/ColorExtension.h"

#include <QPainter>

namespace veskar {

Radio::Radio(bool selected, QWidget* parent) : Themed<QAbstractButton>(parent), m_selected(selected)
{
    setObjectName(QStringLiteral("radio"));
    setCursor(Qt::PointingHandCursor);
    // With this attribute Qt repaints the widget as the pointer enters or leaves, which the hover
    // layer in paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    applyTheme();
}

void Radio::applyTheme()
{
    setFixedSize(sizeHint());
}

void Radio::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize Radio::sizeHint() const
{
    const int box = theme().tokens().sizes.radioBox;
    return {box, box};
}

void Radio::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const auto& sizes = t.tokens().sizes;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(t.tokens().states.disabledContent);
    const QPointF c = QRectF(rect()).center();
    const QColor color = m_selected ? s.primary : s.onSurfaceVariant;
    if (hasFocus() || underMouse() || isDown()) {
        // Only one layer is drawn: pressed wins over focus, and focus over hover.
        const double layer = isDown() ? t.tokens().states.pressed
            : hasFocus()              ? t.tokens().states.focus
                                      : t.tokens().states.hover;
        p.setPen(Qt::NoPen);
        p.setBrush(ColorExtension::withOpacity(color, layer));
        p.drawEllipse(c, width() / 2.0, height() / 2.0);
    }
    // The pen straddles the circle, so the ring's outer diameter is radioRing plus radioStroke.
    p.setPen(QPen(color, sizes.radioStroke));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, sizes.radioRing / 2.0, sizes.radioRing / 2.0);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, sizes.radioDot / 2.0, sizes.radioDot / 2.0);
    }
}

}  // namespace veskar
