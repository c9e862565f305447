/*
 * Paints a round badge with a check mark and fades its fill when the theme brings another colour.
 * applyTheme() sets the two ends of the fade and starts it; while it runs, the animation's value
 * changes ask for repaints, and paintEvent() gets the blend of that moment from color().
 */
#include "widgets/SelectIcon.h"

#include "widgets/Icons.h"
#include "widgets/Interpolate.h"
#include "widgets/ValueAnimation.h"

#include <QPainter>

namespace veskar {

SelectIcon::SelectIcon(QWidget* parent)
    : Themed<QWidget>(parent), m_animation(new ValueAnimation(0, Easing::linear, this))
{
    setObjectName(QStringLiteral("selectIcon"));
    connect(m_animation, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    m_animation->setProgress(1);
    applyTheme();
}

QColor SelectIcon::colorFor(const ColorScheme& scheme)
{
    return scheme.inversePrimary.isValid() ? scheme.inversePrimary : scheme.onPrimary;
}

QColor SelectIcon::color() const
{
    return interpolate(m_from, m_to, m_animation->value());
}

void SelectIcon::applyTheme()
{
    const Theme& t = theme();
    setFixedSize(sizeHint());
    m_animation->setDuration(t.tokens().motion.fast);
    const QColor target = colorFor(t.colorScheme());
    // m_to is still invalid on the first call, so both ends take the colour at once and nothing
    // fades in.
    if (!m_to.isValid()) {
        m_from = m_to = target;
        return;
    }
    if (target == m_to)
        return;
    // From wherever the colour is now, also in the middle of a change.
    m_from = color();
    // Replaced only after color() was read, because that blend still needs the old target.
    m_to = target;
    m_animation->setProgress(0);
    // A hidden badge skips the fade and rests at its end, where color() gives the new target.
    if (isVisible())
        m_animation->forward();
    else
        m_animation->setProgress(1);
}

QSize SelectIcon::sizeHint() const
{
    const int badge = theme().tokens().sizes.badge;
    return {badge, badge};
}

void SelectIcon::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color());
    p.drawEllipse(QRectF(rect()));
    const int icon = t.tokens().sizes.iconSmall;
    const QPointF corner = QRectF(rect()).center() - QPointF(icon / 2.0, icon / 2.0);
    p.drawPixmap(corner, Icons::pixmap(QStringLiteral("check"), t.colorScheme().onPrimaryContainer, icon));
}

}  // namespace veskar
