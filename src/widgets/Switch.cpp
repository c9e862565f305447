#include "widgets/Switch.h"

#include "widgets/ColorExtension.h"
#include "widgets/Icons.h"

#include <QPainter>

namespace veskar {

Switch::Switch(bool value, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), m_value(value), m_theme(theme)
{
    setObjectName(QStringLiteral("switch"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] { emit changeRequested(!m_value); });
}

void Switch::setValue(bool value)
{
    m_value = value;
    update();
}

void Switch::paintEvent(QPaintEvent*)
{
    const ColorScheme& s = m_theme.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    p.setPen(m_value ? QPen(Qt::NoPen) : QPen(s.outline, 2));
    p.setBrush(m_value ? s.primary : s.surfaceContainerHighest);
    p.drawRoundedRect(track.adjusted(1, 1, -1, -1), track.height() / 2 - 1, track.height() / 2 - 1);
    const double d = m_value ? 24 : 16;
    const double cx = m_value ? track.right() - 4 - 12 : track.left() + 4 + 12;
    const QRectF knob(cx - d / 2, track.center().y() - d / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(m_value ? s.onPrimary : s.outline);
    p.drawEllipse(knob);
    if (m_value)
        p.drawPixmap(QRectF(knob.center() - QPointF(8, 8), QSizeF(16, 16)).toRect(),
                     Icons::pixmap(QStringLiteral("check"), s.onPrimaryContainer, 16));
}

Radio::Radio(bool selected, const Theme& theme, QWidget* parent)
    : QAbstractButton(parent), m_selected(selected), m_theme(theme)
{
    setObjectName(QStringLiteral("radio"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void Radio::paintEvent(QPaintEvent*)
{
    const ColorScheme& s = m_theme.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const QColor color = m_selected ? s.primary : s.onSurfaceVariant;
    p.setPen(QPen(color, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 9, 9);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, 5, 5);
    }
}

}  // namespace veskar
