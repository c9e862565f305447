#include "widgets/PullToRefresh.h"

#include "widgets/CardPaint.h"
#include "widgets/ScrollColumn.h"
#include "widgets/Theme.h"
#include "widgets/Themed.h"

#include <QApplication>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace veskar {

namespace {

// The indicator's size, and how far below the column's top it settles at the threshold.
constexpr int kIndicatorSide = 36;
constexpr int kIndicatorRest = 12;
// A wheel notch (120) pulls this far; a drag pulls half the distance the pointer moved, so the
// content seems to resist.
constexpr double kWheelPixels = 40;
constexpr double kDragResistance = 0.5;
// A wheel pull goes no further than this past the threshold, so a notch back still eases it.
constexpr double kWheelOvershoot = PullToRefresh::kThreshold / 2.0;

// Every instance, oldest first: the refresh keys go to one of them.
QList<PullToRefresh*>& instances()
{
    static QList<PullToRefresh*> all;
    return all;
}

// A round badge with an arc that closes as the pull nears the threshold.
class PullIndicator : public Themed<QWidget> {
public:
    explicit PullIndicator(QWidget* parent) : Themed<QWidget>(parent)
    {
        setObjectName(QStringLiteral("pullToRefreshIndicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(kIndicatorSide, kIndicatorSide);
        hide();
    }
    void setProgress(double progress)
    {
        m_progress = progress;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        CardPaint::roundBadge(p, rect(), theme());
        QPen arc(theme().colorScheme().primary, 3);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        p.setOpacity(0.4 + 0.6 * m_progress);
        const QRectF box = QRectF(rect()).adjusted(9, 9, -9, -9);
        p.drawArc(box, 90 * 16, -qRound(300 * 16 * m_progress));
    }

private:
    double m_progress = 0;
};

}  // namespace

PullToRefresh::PullToRefresh(ScrollColumn* column, std::function<void()> refresh)
    : PullToRefresh(
          column, column->content(), [column] { return column->scrollBar(); }, std::move(refresh))
{ }

PullToRefresh::PullToRefresh(QScrollArea* area, std::function<void()> refresh)
    : PullToRefresh(
          area->viewport(), area->widget(), [area] { return area->verticalScrollBar(); }, std::move(refresh))
{ }

PullToRefresh::PullToRefresh(QWidget* wheelTarget, QWidget* content, std::function<QScrollBar*()> bar,
    std::function<void()> refresh)
    : QObject(wheelTarget), m_column(wheelTarget), m_content(content), m_bar(std::move(bar)),
      m_refresh(std::move(refresh)), m_indicator(new PullIndicator(wheelTarget))
{
    m_wheelRest.setSingleShot(true);
    m_wheelRest.setInterval(kRestDelay);
    connect(&m_wheelRest, &QTimer::timeout, this, &PullToRefresh::wheelRested);
    m_column->installEventFilter(this);
    if (m_content) {
        m_content->installEventFilter(this);
    }
    instances().append(this);
    setKeyScope(m_column);
}

PullToRefresh::~PullToRefresh()
{
    instances().removeOne(this);
    dropKeys();
}

void PullToRefresh::dropKeys()
{
    for (const QPointer<QShortcut>& shortcut : std::as_const(m_keys)) {
        delete shortcut.data();
    }
    m_keys.clear();
}

void PullToRefresh::setKeyScope(QWidget* scope)
{
    dropKeys();
    m_keyScope = scope ? scope : m_column;
    // The desktop's way to the same refresh. A shortcut acts only while the widget holding it
    // is shown, so the keys live on the scope. Several lists can be visible in one window (a
    // side sheet over a page): whichever shortcut Qt picks hands the key to the one it is for.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F5), QKeySequence(Qt::CTRL | Qt::Key_R)}) {
        auto* shortcut = new QShortcut(key, m_keyScope);
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(false);
        const auto pressed = [this] {
            PullToRefresh* target = keyTarget(m_keyScope->window());
            if (target && target->m_refresh) {
                target->m_refresh();
            }
        };
        connect(shortcut, &QShortcut::activated, this, pressed);
        connect(shortcut, &QShortcut::activatedAmbiguously, this, pressed);
        m_keys.append(shortcut);
    }
}

PullToRefresh* PullToRefresh::keyTarget(const QWidget* window)
{
    // The list holding the focus, else the one opened last (a sheet lies over its page).
    const QWidget* focus = QApplication::focusWidget();
    PullToRefresh* latest = nullptr;
    for (PullToRefresh* candidate : instances()) {
        QWidget* column = candidate->m_column;
        QWidget* scope = candidate->m_keyScope;
        if (!scope || scope->window() != window || !scope->isVisible()) {
            continue;
        }
        QWidget* page = candidate->m_content ? candidate->m_content : column;
        const bool holdsFocus = focus == column || focus == scope || column->isAncestorOf(focus) ||
            page->isAncestorOf(focus) || scope->isAncestorOf(focus);
        if (focus && holdsFocus) {
            return candidate;
        }
        latest = candidate;
    }
    return latest;
}

void PullToRefresh::setRestDelay(std::chrono::milliseconds delay)
{
    m_wheelRest.setInterval(delay);
}

void PullToRefresh::wheelRested()
{
    m_wheel = WheelGesture::none;
    if (!m_dragging) {
        release();
    }
}

bool PullToRefresh::atTop() const
{
    const QScrollBar* bar = m_bar();
    return !bar || !bar->isVisible() || bar->value() == bar->minimum();
}

void PullToRefresh::setPull(double pull)
{
    m_pull = std::max(0.0, pull);
    auto* indicator = static_cast<PullIndicator*>(m_indicator);
    if (m_pull <= 0) {
        indicator->hide();
        return;
    }
    const double progress = std::min(1.0, m_pull / kThreshold);
    indicator->setProgress(progress);
    const int y = qRound((kIndicatorRest + kIndicatorSide) * progress) - kIndicatorSide;
    indicator->move((m_column->width() - kIndicatorSide) / 2, y);
    indicator->show();
    indicator->raise();
}

void PullToRefresh::release()
{
    // Past the threshold, not at it: two wheel notches come exactly to it, and a list too
    // short to scroll would reload whenever the wheel turned twice over it.
    const bool refreshes = m_pull > kThreshold;
    m_dragging = false;
    setPull(0);
    if (refreshes && m_refresh) {
        m_refresh();
    }
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        if (watched != m_column) {
            break;
        }
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint pixels = wheel->pixelDelta();
        const double down = !pixels.isNull() ? pixels.y() : wheel->angleDelta().y() / 120.0 * kWheelPixels;
        if (down == 0 || m_dragging) {
            break;
        }
        // A gesture lasts until the wheel rests; where the column stood as it began decides
        // whether it pulls or only scrolls.
        if (m_wheel == WheelGesture::none) {
            m_wheel = down > 0 && atTop() ? WheelGesture::pulling : WheelGesture::scrolling;
        }
        m_wheelRest.start();
        // Only a pull at the top, or easing back one under way; the column scrolls otherwise.
        if (m_wheel != WheelGesture::pulling || (m_pull <= 0 && (down < 0 || !atTop()))) {
            break;
        }
        setPull(std::min(m_pull + down, kThreshold + kWheelOvershoot));
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton && atTop()) {
            m_dragging = true;
            m_dragStart = press->globalPosition().toPoint();
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            setPull((at.y() - m_dragStart.y()) * kDragResistance);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            release();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veskar
