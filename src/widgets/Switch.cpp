/*
 * Turns one animated number into the look of a checkable button. A change of the checked state
 * reaches the toggled handler, which moves the animation towards 0 or 1; each new value asks for a
 * repaint, and painting blends sizes, positions and colours at that value. Hover, press, focus and
 * the enabled state are read directly while painting.
 */
#include "widgets/Switch.h"

#include "widgets/ColorExtension.h"
#include "widgets/Icons.h"
#include "widgets/Interpolate.h"
#include "widgets/ValueAnimation.h"

#include <QPainter>

namespace veskar {

Switch::Switch(bool checked, QWidget* parent)
    : Themed<QAbstractButton>(parent), m_animation(new ValueAnimation(0, Easing::standard, this))
{
    setObjectName(QStringLiteral("switch"));
    setCheckable(true);
    setChecked(checked);
    // setChecked() ran before the toggled handler was connected, so the progress has to be set by
    // hand; the switch starts at rest at the right end.
    m_animation->setProgress(checked ? 1 : 0);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint when the pointer enters or leaves, which the underMouse() colours in
    // paintEvent() depend on.
    setAttribute(Qt::WA_Hover);
    connect(m_animation, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // A hidden switch has nothing to show moving.
        if (isVisible())
            m_animation->runTo(on ? 1 : 0);
        else
            m_animation->setProgress(on ? 1 : 0);
    });
    // The animation was built with a duration of 0; this gives it the theme's duration and fixes
    // the widget's size.
    applyTheme();
}

void Switch::applyTheme()
{
    m_animation->setDuration(theme().tokens().motion.fast);
    setFixedSize(sizeHint());
}

double Switch::progress() const
{
    return m_animation->value();
}

QSize Switch::sizeHint() const
{
    const auto& sizes = theme().tokens().sizes;
    // The ring needs room on both sides: a 50 by 30 track with a ring of 2 gives 54 by 34.
    return sizes.switchTrack + QSize(2 * sizes.focusRing, 2 * sizes.focusRing);
}

QRectF Switch::trackRect() const
{
    const auto& sizes = theme().tokens().sizes;
    return QRectF(QPointF(sizes.focusRing, sizes.focusRing), QSizeF(sizes.switchTrack));
}

void Switch::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    const auto& sizes = t.tokens().sizes;
    const double on = progress();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(t.tokens().states.disabledContent);
    const QRectF track = trackRect();
    const double radius = track.height() / 2;
    if (hasFocus()) {
        const double ring = sizes.focusRing;
        p.setPen(QPen(s.secondary, ring));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its path, so moving the path out by half a ring keeps the stroke off
        // the track: a ring of 2 covers 0 to 2 pixels outside it.
        const QRectF around = track.adjusted(-ring / 2, -ring / 2, ring / 2, ring / 2);
        p.drawRoundedRect(around, around.height() / 2, around.height() / 2);
    }
    // The border is drawn inside the track, so the track keeps its outer size in both states;
    // when on it takes the fill's colour.
    const double border = sizes.switchBorder;
    const QColor fill = interpolate(s.surfaceContainerHighest, s.primary, on);
    p.setPen(QPen(interpolate(s.outline, s.primary, on), border));
    p.setBrush(fill);
    const QRectF inner = track.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    p.drawRoundedRect(inner, radius - border / 2, radius - border / 2);

    const double diameter = interpolate(sizes.switchThumbOff, sizes.switchThumbOn, on);
    // The thumb's centre stays one track radius from either end. A 50 by 30 track starting at x =
    // 2 takes it from 17 when off to 37 when on.
    const QPointF centre(interpolate(track.left() + radius, track.right() - radius, on), track.center().y());
    const bool active = underMouse() || isDown();
    const QColor thumbOff = active ? s.onSurfaceVariant : s.outline;
    const QColor thumbOn = active ? s.primaryContainer : s.onPrimary;
    p.setPen(Qt::NoPen);
    p.setBrush(interpolate(thumbOff, thumbOn, on));
    p.drawEllipse(centre, diameter / 2, diameter / 2);
    if (on > 0) {
        const int icon = sizes.iconSmall;
        // Multiplying keeps the fade of a disabled switch: opacity 0.4 at progress 0.5 draws the
        // check at 0.2.
        p.setOpacity(p.opacity() * on);
        p.drawPixmap(QRectF(centre - QPointF(icon / 2.0, icon / 2.0), QSizeF(icon, icon)).toRect(),
            Icons::pixmap(QStringLiteral("check"), s.onPrimaryContainer, icon));
    }
}

}  // namespace veskar
