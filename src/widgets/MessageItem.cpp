/*
 * Paints one toast and runs its life: it slides in, stays, slides out and then asks to be removed.
 * One animation drives the slide, the fade and the shadow, and moved is emitted at each change
 * because the widget does not reposition itself. Two timers follow each other, one for the stay
 * and one for the leaving. Size hint and painting use the same font, padding and line breaking, so
 * the lines fit the hinted size.
 */
#include "widgets/MessageItem.h"

#include "widgets/Easing.h"
#include "widgets/ElidedText.h"
#include "widgets/IsolatedText.h"
#include "widgets/ToastTimers.h"
#include "widgets/ValueAnimation.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace veskar {
namespace {

constexpr int kToastPadding = 16;
constexpr int kToastMaxLines = 5;
constexpr double kToastRadius = 8;
constexpr double kToastElevation = 12;
/// The share of the slide over which the toast fades in (and, leaving, out).
constexpr double kToastFadeShare = 0.2;

// Starts fast and slows towards the end. The curve is built at the first call and reused.
double toastEaseOut(double t)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(t);
}

}  // namespace

// The animation itself is linear, so its progress is a plain share of the time; slideOffset and
// opacity each put their own curve on it.
MessageItem::MessageItem(CommonMessage message, ToastTimers& timers, std::chrono::milliseconds slide, QWidget* parent)
    : Themed<QWidget>(parent), m_message(std::move(message)), m_timers(timers), m_slide(slide),
      m_animation(new ValueAnimation(static_cast<int>(slide.count()), Easing::linear, this))
{
    setObjectName(QStringLiteral("messageItem"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setOffset(0, 2);
    setGraphicsEffect(shadow);
    connect(m_animation, &ValueAnimation::valueChanged, this, [this, shadow] {
        // The blur grows with the slide, from 0 to 2 * 12 = 24.
        shadow->setBlurRadius(2 * kToastElevation * m_animation->progress());
        update();
        emit moved();
    });
    applyTheme();
    m_animation->forward();
    // Counted from the moment the toast appeared, so the slide-in is part of its time.
    m_timers.start(m_message.duration, this, [this] { slideOut(); });
}

// The removal timer runs for the same time as the slide, so the request comes as the reversed
// animation ends. The item does not delete itself.
void MessageItem::slideOut()
{
    m_leaving = true;
    m_animation->reverse();
    m_timers.start(m_slide, this, [this] { emit removeRequested(m_message); });
}

void MessageItem::setMaxWidth(int width)
{
    if (width == m_maxWidth)
        return;
    m_maxWidth = width;
    updateGeometry();
    update();
}

int MessageItem::textWidth() const
{
    const QFont font = theme().font(theme().textTheme().bodyMedium);
    // A maximum of 300 leaves room for 268: a text 120.3 wide takes 121, one 400 wide is broken at
    // 268. A maximum below the padding still gives 1, not a negative width.
    const int room = std::max(1, m_maxWidth - 2 * kToastPadding);
    return std::min(room, static_cast<int>(std::ceil(ElidedText::naturalWidth(m_message.text, font))));
}

QStringList MessageItem::lines() const
{
    const QFont font = theme().font(theme().textTheme().bodyMedium);
    return ElidedText::fit(m_message.text, font, textWidth(), kToastMaxLines).lines();
}

QSize MessageItem::sizeHint() const
{
    const QFont font = theme().font(theme().textTheme().bodyMedium);
    // A text that yields no lines still gets the height of one.
    const int lineCount = std::max<int>(1, static_cast<int>(lines().size()));
    const int height = static_cast<int>(std::ceil(ElidedText::height(lineCount, font)));
    return {textWidth() + 2 * kToastPadding, height + 2 * kToastPadding};
}

// Runs from -1, fully away, to 0, in place.
double MessageItem::slideOffset() const
{
    return toastEaseOut(m_animation->progress()) - 1;
}

// At a progress of 0.1 the fade is halfway along its curve, and from 0.2 on the toast is opaque.
// In reverse it therefore fades during the last fifth of the slide.
double MessageItem::opacity() const
{
    const double p = m_animation->progress();
    return p >= kToastFadeShare ? 1.0 : Easing::value(Easing::easeIn, p / kToastFadeShare);
}

void MessageItem::applyTheme()
{
    // The constructor installs the effect before calling this, or the shadow would keep its
    // default colour.
    if (auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect())) {
        QColor colour = theme().colorScheme().shadow;
        colour.setAlphaF(0.3F);
        shadow->setColor(colour);
    }
    updateGeometry();
}

void MessageItem::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& scheme = t.colorScheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kToastRadius, kToastRadius);
    painter.fillPath(card, scheme.surfaceContainer.isValid() ? scheme.surfaceContainer : scheme.surface);
    const QFont font = t.font(t.textTheme().bodyMedium);
    painter.setFont(font);
    painter.setPen(scheme.onSurfaceVariant.isValid() ? scheme.onSurfaceVariant : scheme.onSurface);
    const double lineHeight = ElidedText::height(1, font);
    double y = kToastPadding;
    // Taken from the whole message, so a broken-off line reads in the same direction as the rest,
    // whatever script it begins with.
    const Qt::LayoutDirection reading = IsolatedText::directionOf(m_message.text);
    for (const QString& line : lines()) {
        IsolatedText::drawLine(painter, QRectF(kToastPadding, y, width() - 2 * kToastPadding, lineHeight),
            Qt::AlignLeft | Qt::AlignVCenter, line, reading);
        y += lineHeight;
    }
}

}  // namespace veskar
