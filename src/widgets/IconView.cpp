/*
 * Draws one icon in a square widget whose fixed size follows the icon size. applyTheme sets that
 * size again after a change of theme or icon size, while a new name or colour only needs a
 * repaint.
 */
#include "widgets/IconView.h"

#include "widgets/ColorExtension.h"
#include "widgets/Icons.h"

#include <QPainter>

namespace veskar {

IconView::IconView(const QString& name, QWidget* parent) : Themed<QWidget>(parent), m_name(name)
{
    setObjectName(QStringLiteral("iconView"));
    // Clicks and hover pass through to the widget underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    applyTheme();
}

void IconView::setName(const QString& name)
{
    m_name = name;
    update();
}

void IconView::setColor(ColorOf color)
{
    m_color = std::move(color);
    update();
}

void IconView::setIconSize(int size)
{
    m_size = size;
    applyTheme();
}

int IconView::side() const
{
    return m_size > 0 ? m_size : theme().tokens().sizes.iconLarge;
}

void IconView::applyTheme()
{
    setFixedSize(sizeHint());
}

QSize IconView::sizeHint() const
{
    return {side(), side()};
}

void IconView::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    // The function is asked at each paint, so the colour follows the current theme.
    QColor color = m_color ? m_color(t) : t.colorScheme().onSurfaceVariant;
    if (!isEnabled())
        color = ColorExtension::withOpacity(color, t.tokens().states.disabledContent);
    QPainter p(this);
    p.drawPixmap(QRect(0, 0, side(), side()), Icons::pixmap(m_name, color, side(), 2.0, layoutDirection()));
}

}  // namespace veskar
