/*
 * Paints a round icon button from a few stored settings and two state flags. The setters store a
 * value and ask for a repaint or a new layout; the enter, leave and focus handlers keep m_hovered
 * and m_keyboardFocus up to date. paintEvent reads them all and draws in layers: filled disc,
 * state overlay, icon, focus ring.
 */
#include "widgets/IconButton.h"

#include "widgets/FocusRing.h"
#include "widgets/Icons.h"

#include <QFocusEvent>
#include <QPainter>

namespace veskar {

IconButton::IconButton(const QString& icon, QWidget* parent) : Themed<QAbstractButton>(parent), m_icon(icon)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip({});
}

void IconButton::setIconName(const QString& icon)
{
    m_icon = icon;
    update();
}

// The size hint follows the box and the size policy is fixed, so the layout has to ask again; the
// icon size only needs a repaint.
void IconButton::setBoxSize(int size)
{
    m_box = size;
    updateGeometry();
}

void IconButton::setIconSize(int size)
{
    m_iconSize = size;
    update();
}

void IconButton::setFilled(bool filled)
{
    m_filled = filled;
    update();
}

void IconButton::setTone(Tone tone)
{
    m_tone = tone;
    update();
}

// Calling retranslate shows the text at once. An empty function leaves the present tooltip as it
// is.
void IconButton::setToolTipText(std::function<QString()> text)
{
    m_toolTipText = std::move(text);
    retranslate();
}

void IconButton::retranslate()
{
    if (m_toolTipText) {
        setToolTip(m_toolTipText());
    }
}

QSize IconButton::sizeHint() const
{
    const int side = m_box > 0 ? m_box : 40;
    return {side, side};
}

void IconButton::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int iconSize = m_iconSize > 0 ? m_iconSize : t.tokens().sizes.iconLarge;
    // A plain disc reaches 8 pixels beyond the icon on each side, but not past the button: in a 40
    // box, a 16 icon gets a disc of 32 and a 24 icon one of 40.
    const int disc = m_filled ? std::min(width(), height()) : std::min({width(), height(), iconSize + 16});
    const QRectF circle((width() - disc) / 2.0, (height() - disc) / 2.0, disc, disc);
    QColor content = m_tone == Tone::primary ? s.primary : m_tone == Tone::error ? s.error : s.onSurfaceVariant;
    if (m_filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(s.primary);
        p.drawEllipse(circle);
        content = s.onPrimary;
    }
    if (m_hovered || isDown() || showsFocus()) {
        QColor overlay = content;
        // A press outranks hover, and keyboard focus shares the hover opacity.
        overlay.setAlphaF(static_cast<float>(isDown() ? t.tokens().states.pressed : t.tokens().states.hover));
        p.setPen(Qt::NoPen);
        p.setBrush(overlay);
        p.drawEllipse(circle);
    }
    // Dimmed only now, after the overlay has taken its copy of the full colour.
    if (!isEnabled())
        content.setAlphaF(static_cast<float>(t.tokens().states.disabledContent));
    const QPixmap icon = Icons::pixmap(m_icon, content, iconSize, devicePixelRatioF(), layoutDirection());
    p.drawPixmap(QPointF((width() - iconSize) / 2.0, (height() - iconSize) / 2.0), icon);
    // The faint layer alone does not tell a keyboard user where the focus is: the ring goes round
    // the disc, inside a filled one in the icon's colour.
    if (m_filled) {
        // Inset by its own width so that it stays within the disc: a disc of 40 and a ring of 2
        // give a radius of 18.
        const double ring = t.tokens().sizes.focusRing;
        FocusRing::paint(p, *this, circle.adjusted(ring, ring, -ring, -ring), disc / 2.0 - ring, content,
            showsFocus() && hasFocus());
    } else {
        FocusRing::paint(p, *this, circle, disc / 2.0, FocusRing::colour(t), showsFocus() && hasFocus());
    }
}

void IconButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    Themed<QAbstractButton>::enterEvent(event);
}

void IconButton::focusInEvent(QFocusEvent* event)
{
    const Qt::FocusReason reason = event->reason();
    // Only a press gives the focus without the ring; the focus a screen puts on the button as it
    // opens is the keyboard's starting point. The window's return keeps what showed before.
    if (reason != Qt::ActiveWindowFocusReason) {
        m_keyboardFocus = reason != Qt::MouseFocusReason;
    }
    update();
    Themed<QAbstractButton>::focusInEvent(event);
}

// The flag outlives the window losing activation, so the ring can return with the window.
// Meanwhile the hasFocus() test in paintEvent hides it.
void IconButton::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::ActiveWindowFocusReason) {
        m_keyboardFocus = false;
    }
    update();
    Themed<QAbstractButton>::focusOutEvent(event);
}

void IconButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    Themed<QAbstractButton>::leaveEvent(event);
}

}  // namespace veskar
