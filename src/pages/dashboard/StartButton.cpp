/*
 * Draws the pill that starts and stops the proxy and carries out its presses. m_switch holds what
 * the pill shows, isStart whether the proxy runs; the two may differ while a switch is under way.
 * A press goes through onPressed() to m_switch, then showState() flips the look at once, and
 * runSwitch() awaits the real start or stop and settles m_switch on the outcome. Runs changed
 * elsewhere come in through followRun(). The value of m_animation drives both the width in
 * sizeHint() and the text's fade in paintEvent().
 */
#include "pages/dashboard/StartButton.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/dashboard/DashboardActions.h"
#include "pages/dashboard/DashboardContext.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "proxycore/CoreConfigStatus.h"
#include "widgets/ColorExtension.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/ScreenServices.h"
#include "widgets/ValueAnimation.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace veskar {

namespace {

// The same lower bound as `least` in StartSwitch::pillWidth(); change both together.
constexpr double startButtonLeast = 90;
// The running pill's green, dark enough for white text in either brightness.
constexpr QRgb kRunningFrom = 0xFF2E7D32;
constexpr QRgb kRunningTo = 0xFF1B5E20;
// How far the stopped pill's far end moves from the primary colour, away from its text.
constexpr double kStoppedShade = 0.2;

}  // namespace

StartButton::StartButton(const DashboardContext& context, QWidget* parent)
    : Themed<QAbstractButton>(parent), m_context(context), m_switch(context.selectors.isStart.value()),
      m_animation(new ValueAnimation(300, Easing::standard, this)),
      m_pulse(new ValueAnimation(2000, Easing::linear, this))
{
    setObjectName(QStringLiteral("startButton"));
    setCursor(Qt::PointingHandCursor);
    // Starts at the end that fits the shown state. A running pill at value 0 would have its least
    // width and no visible text.
    m_animation->setProgress(m_switch.shownRunning() ? 1 : 0);
    connect(m_animation, &ValueAnimation::valueChanged, this, [this] {
        updateGeometry();
        update();
    });
    connect(m_pulse, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The pulse is started again each time it ends, until the pill shows stopped or is hidden.
    connect(m_pulse, &ValueAnimation::finished, this, [this] {
        if (m_switch.shownRunning() && isVisible()) {
            m_pulse->forward();
        }
    });
    connect(this, &QAbstractButton::clicked, this, &StartButton::onPressed);
    connect(&context.selectors.startButtonSelectorState, &Watchable::changed, this, &StartButton::refreshAvailable);
    connect(&context.configStatus, &CoreConfigStatusNotifier::changed, this, &StartButton::refreshAvailable);
    connect(&context.subscriptionStatus, &SubscriptionStatusNotifier::changed, this, &StartButton::refreshAvailable);
    connect(&context.providers.runTime, &Watchable::changed, this, [this] {
        updateGeometry();
        update();
    });
    // A start or stop from the tray, a hotkey, auto-run or the exit shows after the next frame.
    connect(&context.selectors.isStart, &Watchable::changed, this,
        [this] { QTimer::singleShot(0, this, &StartButton::followRun); });
    // The connections above tell of later changes only, so the present state is taken over here
    // once.
    refreshAvailable();
    applyTheme();
    retranslate();
}

void StartButton::retranslate()
{
    // What a press does, as the pill says it while stopped; while running it shows the run time,
    // and a press stops.
    setAccessibleName(m_switch.shownRunning() ? appLocalizations().stop() : appLocalizations().openConnect());
}

bool StartButton::running() const
{
    return m_context.selectors.isStart.value();
}

// Works the answer out afresh from the current values, whichever notifier called, so the order in
// which they change does not matter.
void StartButton::refreshAvailable()
{
    const StartButtonSelectorState& s = m_context.selectors.startButtonSelectorState.value();
    const bool ready = m_context.configStatus.value().ready;
    const bool denied = m_context.subscriptionStatus.value().entitlement == SubscriptionEntitlement::denied;
    m_available = StartSwitch::available(s.isInit, s.hasProfile, ready, denied);
    setVisible(m_available);
    setEnabled(m_available);
}

void StartButton::onPressed()
{
    if (!m_available) {
        return;
    }
    // Profiles may be there with none chosen (the account's own failed to arrive): a start would
    // run nothing, so the press says why instead.
    if (!running() && !m_context.selectors.currentProfile.value()) {
        Snackbar::Options why;
        why.text = appLocalizations().nullProfileDesc();
        m_context.services.showSnackbar(this, std::move(why));
        return;
    }
    // None while an earlier switch is under way or while pill and run disagree. With both stopped,
    // press(false) gives true, and m_switch already shows running when showState() reads it.
    const std::optional<bool> start = m_switch.press(running());
    if (!start) {
        return;
    }
    showState();
    // The task is not awaited: the coroutine goes on after this slot returns, which is why it
    // handles a std::exception itself.
    runSwitch(*start);
}

QCoro::Task<void> StartButton::runSwitch(bool start)
{
    // The button may be deleted while the start or stop is awaited. `self` tells of that, and
    // `context` refers to the DashboardContext itself, so the catch block can log without touching
    // the button.
    QPointer<StartButton> self(this);
    const DashboardContext& context = m_context;
    // Called before the proxy setting changes but awaited only after it, so the setting does not
    // wait for the start or stop to end.
    auto status = context.actions.updateStatus(start);
    // The system proxy setting follows the run the button asked for.
    context.providers.networkSetting.update([start](const NetworkProps& n) -> std::optional<NetworkProps> {
        // None when the setting already has the asked value; otherwise a copy of the settings in
        // which only systemProxy differs.
        if (n.systemProxy == start) {
            return std::nullopt;
        }
        NetworkProps next = n;
        next.systemProxy = start;
        return next;
    });
    try {
        co_await std::move(status);
    } catch (const std::exception& e) {
        context.actions.log(QStringLiteral("start or stop failed: ") + QString::fromStdString(e.what()));
    }
    // From here on members are used, which needs the button to be still there.
    if (!self) {
        co_return;
    }
    // Done or failed, the button shows the run as it is, so the next press acts.
    if (m_switch.settle(running())) {
        showState();
    }
    emit switchSettled();
}

// follow() refuses while the button's own switch is under way; settle() then takes up the final
// state. The deferred call reads the run anew, so a start undone before it fires moves nothing.
void StartButton::followRun()
{
    if (m_switch.follow(running())) {
        showState();
    }
}

// Brings the accessible name, width and pulse in line with m_switch. Call it after the shown state
// has changed, since everything here reads that state.
void StartButton::showState()
{
    const bool on = m_switch.shownRunning();
    retranslate();
    m_animation->runTo(on ? 1 : 0);
    if (on && isVisible()) {
        m_pulse->forward();
    } else {
        m_pulse->stop();
    }
    update();
}

QString StartButton::shownText() const
{
    if (!m_switch.shownRunning()) {
        return appLocalizations().openConnect();
    }
    // While the pill shows running but the run time is not set yet, it keeps the connect label.
    return StartSwitch::runText(m_context.providers.runTime.value(), appLocalizations().openConnect());
}

void StartButton::applyTheme()
{
    const Theme& t = theme();
    const QFontMetricsF running(t.font(t.textTheme().titleMedium.toBold()));
    const QFontMetricsF stopped(t.font(t.textTheme().titleMedium));
    // Each width is the text plus 40, with a floor: a time 70 wide gives 110 and is raised to 120,
    // one 95 wide gives 135. The time is measured in bold because paintEvent() draws it so.
    m_timeWidth = std::max(120.0, running.horizontalAdvance(QStringLiteral("00:00:00")) + 40);
    m_openWidth = std::max(100.0, stopped.horizontalAdvance(appLocalizations().openConnect()) + 40);
    updateGeometry();
}

QSize StartButton::sizeHint() const
{
    const QWidget* window = this->window();
    const double windowWidth = window ? window->width() : 800;
    const double width = StartSwitch::pillWidth(m_switch.shownRunning(), m_animation->value(), m_timeWidth + 24,
        m_openWidth + 24, windowWidth);
    const int height = windowWidth < 400 ? 52 : 60;
    // Rounded up, so that a width of 201.6 becomes 202 and the text loses no room.
    return {static_cast<int>(std::ceil(std::max(startButtonLeast, width))), height};
}

StartButton::Face StartButton::face(const Theme& theme, bool running)
{
    if (running) {
        return {QColor::fromRgb(kRunningFrom), QColor::fromRgb(kRunningTo), QColor(Qt::white)};
    }
    const ColorScheme& s = theme.colorScheme();
    return {s.primary, ColorExtension::blendDarken(s.primary, theme.isDark(), kStoppedShade), s.onPrimary};
}

void StartButton::keyPressEvent(QKeyEvent* event)
{
    // Enter acts as Space does on a button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // click() emits clicked, so the key takes the same way through onPressed() as the mouse.
        click();
        return;
    }
    Themed<QAbstractButton>::keyPressEvent(event);
}

void StartButton::focusInEvent(QFocusEvent* event)
{
    Themed<QAbstractButton>::focusInEvent(event);
    // The focus ring is part of paintEvent(), so gaining or losing the focus needs a repaint.
    update();
}

void StartButton::focusOutEvent(QFocusEvent* event)
{
    Themed<QAbstractButton>::focusOutEvent(event);
    update();
}

void StartButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Theme& t = theme();
    const bool on = m_switch.shownRunning();
    const double value = m_animation->value();
    const int ring = t.tokens().sizes.focusRing;
    // Inset by the ring's width, which leaves the focus ring room between the pill and the
    // widget's edge.
    const QRectF pill = QRectF(rect()).adjusted(ring, ring, -ring, -ring);
    const Face colours = face(t, on);
    QLinearGradient fill(pill.topLeft(), pill.bottomRight());
    fill.setColorAt(0, colours.from);
    fill.setColorAt(1, colours.to);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    FocusRing::paint(p, *this, QRectF(rect()), height() / 2.0, FocusRing::colour(t));

    // Laid out from the reading edge: the icon leads, on the right when the page reads right to
    // left.
    const auto fromStart = [this](const QRectF& r) {
        // Mirrors about the widget's width: in a button 200 wide, a rectangle from 4 to 56 moves
        // to 144 to 196.
        return isRightToLeft() ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r;
    };
    const double holder = pill.height() - 4;
    const QRectF circle = fromStart(QRectF(pill.left() + 2, pill.top() + 2, holder, holder));
    if (on) {
        // Two rings pulse outwards behind the icon.
        for (double phase : {m_pulse->value(), std::fmod(m_pulse->value() * 2, 1.0)}) {
            // The second ring runs through its phase twice per pulse: at a pulse value of 0.75 the
            // phases are 0.75 and 0.5.
            QColor pulse = colours.content;
            pulse.setAlphaF(0.35 * (1 - phase));
            p.setPen(QPen(pulse, 2));
            p.setBrush(Qt::NoBrush);
            // A ring starts 6 inside the circle and meets its edge at phase 1, where its alpha has
            // fallen to 0. At phase 0.5 it is 3 inside, with alpha 0.175.
            const double grow = 6 * phase;
            p.drawEllipse(circle.adjusted(-grow + 6, -grow + 6, grow - 6, grow - 6));
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ColorExtension::withOpacity(colours.content, 0.19));
    p.drawEllipse(circle);
    const int iconSize = static_cast<int>(holder * 0.5);
    const QPixmap icon =
        Icons::pixmap(on ? QStringLiteral("lock") : QStringLiteral("tethering"), colours.content, iconSize);
    p.drawPixmap(QPointF(circle.center().x() - iconSize / 2.0, circle.center().y() - iconSize / 2.0), icon);

    // A flip from rest finds the animation at the old state's end, so the new text fades in from 0
    // in both directions.
    const double opacity = on ? value : 1 - value;
    // The text begins 8 past the circle and ends 12 short of the pill's far end.
    const QRectF textArea =
        fromStart(QRectF(pill.left() + holder + 10, pill.top(), pill.width() - holder - 22, pill.height()));
    // Early in the animation or on a narrow pill there is no text, and this return leaves out the
    // check icon too.
    if (textArea.width() <= 4 || opacity <= 0.01) {
        return;
    }
    p.setOpacity(opacity);
    p.setPen(colours.content);
    p.setFont(t.font(on ? t.textTheme().titleMedium.toBold() : t.textTheme().titleMedium));
    const QString text = shownText();
    const QFontMetricsF metrics(p.font());
    p.drawText(textArea, Qt::AlignVCenter | Qt::AlignLeft, metrics.elidedText(text, Qt::ElideRight, textArea.width()));
    // Beside a time, a small network-check icon where there is room for it.
    const double textWidth = metrics.horizontalAdvance(text);
    const int small = 16;
    // textWidth is that of the whole text, so an elided time gets no icon. A time 70 wide needs an
    // area of at least 90.
    if (on && m_context.providers.runTime.value() && textArea.width() >= textWidth + small + 4) {
        const QPixmap check = Icons::pixmap(QStringLiteral("network-check"), colours.content, small);
        const double x = isRightToLeft() ? textArea.right() - textWidth - 4 - small : textArea.left() + textWidth + 4;
        p.drawPixmap(QPointF(x, textArea.center().y() - small / 2.0), check);
    }
}

}  // namespace veskar
