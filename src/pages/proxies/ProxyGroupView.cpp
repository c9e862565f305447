/*
 * Shows a group's nodes as a scrolled grid of painted cards and turns mouse and keyboard input
 * into choices and delay tests. A change of the group's state runs `rebuild`, which sorts the
 * nodes into `m_shown` and refreshes the scroll range. `cellRect` and `indexAt` convert between a
 * card's index and viewport pixels, and painting, clicks and tooltips share them so that they
 * agree. The hovered, pressed and current cards are plain indexes into `m_shown`, so replacing the
 * list means resetting or moving them. Mouse releases and the Space and Enter keys meet in
 * `pressCard`.
 */
#include "pages/proxies/ProxyGroupView.h"

#include "control/ProxySort.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "l10n/AppLocalizations.h"
#include "pages/proxies/ProxiesActions.h"
#include "pages/proxies/ProxiesRules.h"
#include "pages/proxies/ProxyCardActions.h"
#include "pages/proxies/ProxyCardPainter.h"
#include "widgets/FocusRing.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"
#include "widgets/Theme.h"

#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace veskar {

// The initial offset is only stored here; `restoreOffset` applies it once the grid is visible.
// `onScroll` may be empty, otherwise it gets the scroll bar's value whenever that changes.
ProxyGroupView::ProxyGroupView(const ProxiesContext& context, const QString& groupName,
    std::optional<double> initialOffset, std::function<void(double)> onScroll, QWidget* parent)
    : Themed<QAbstractScrollArea>(parent), m_context(context), m_groupName(groupName), m_initialOffset(initialOffset),
      m_onScroll(std::move(onScroll))
{
    setObjectName(QStringLiteral("proxyGroupView"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events would come only while a button is held, and hovering would not
    // show.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    verticalScrollBar()->setSingleStep(24);

    StateSelectors& selectors = m_context.selectors;
    // `m_selected` is the choice in effect and `m_saved` the recorded one; painting compares each
    // node with both.
    m_state = selectors.proxyGroupSelectorState.get(m_groupName);
    m_selected = selectors.selectedProxyName.get(m_groupName);
    m_saved = selectors.proxyName.get(m_groupName);
    // Only this signal sorts the cards again. The sources below repaint them where they stand, so
    // a new delay does not move a card.
    connect(m_state.get(), &Watchable::changed, this, &ProxyGroupView::rebuild);
    const auto repaint = [this] {
        viewport()->update();
        updateAccessibleTexts();
    };
    connect(m_selected.get(), &Watchable::changed, this, repaint);
    connect(m_saved.get(), &Watchable::changed, this, repaint);
    connect(&m_context.providers.delayDataSource, &Watchable::changed, this, repaint);
    // A group member's own choice shows in its description.
    connect(&m_context.providers.groups, &Watchable::changed, this, repaint);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A card that moved away from under the pointer is no longer pressed: the release
        // after a drag of the list clicks nothing and leaves no card drawn pressed.
        m_pressed = -1;
        if (m_onScroll) {
            m_onScroll(value);
        }
    });
    // The timer is only set up here; `paintEvent` starts and stops it. At 30 degrees every 50 ms
    // the arc turns once in 12 ticks, or 600 ms.
    m_spinner.setInterval(50);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        viewport()->update();
    });
    rebuild();
    applyTheme();
}

ProxyGroupView::~ProxyGroupView() = default;

// Line heights come from the theme's fonts, so a new theme changes the cell height, and the scroll
// range has to be worked out again from it.
void ProxyGroupView::applyTheme()
{
    const ProxyCardType type = m_state ? m_state->value().proxyCardType : ProxyCardType::expand;
    m_cellHeight = ProxyCardPainter::cellHeight(theme(), type);
    layoutGrid();
}

// Takes the nodes anew from the group's state and brings all that depends on the list into line.
// `layoutGrid` reads both `m_shown` and `m_cellHeight`, so it has to come after they are set.
void ProxyGroupView::rebuild()
{
    const ProxyGroupSelectorState& state = m_state->value();
    const StateSelectors& selectors = m_context.selectors;
    const std::optional<QString> testUrl = state.testUrl;
    // The sort looks delays up by the same test URL as `paintEvent`, so the order rests on the
    // figures the cards show.
    m_shown = ProxiesRules::shownProxies(
        ProxySort::sorted(state.proxies, selectors.proxiesSelectorState.value().currentGroupName, state.proxiesSortType,
            [&selectors, &testUrl](const QString& name) { return selectors.getDelay(name, testUrl); }));
    m_cellHeight = ProxyCardPainter::cellHeight(theme(), state.proxyCardType);
    // The old indexes may now stand for other nodes. With the press forgotten, a button held
    // during the change clicks nothing when it is let go.
    m_hovered = -1;
    m_pressed = -1;
    // The keyboard stays on its node wherever the new order puts it, or near where it was.
    const int kept = static_cast<int>(std::find_if(m_shown.cbegin(), m_shown.cend(), [this](const Proxy& p) {
        return p.name == m_currentName;
    }) - m_shown.cbegin());
    // `kept` equals the list's size when the node is gone. With the keyboard on card 7 and only 5
    // cards left, it moves to card 4; with none left, the index becomes -1 and the name empty.
    if (m_current >= 0 && kept < m_shown.size()) {
        m_current = kept;
    } else if (m_current >= 0) {
        m_current = std::min(m_current, static_cast<int>(m_shown.size()) - 1);
        m_currentName = m_current >= 0 ? m_shown[m_current].name : QString();
    }
    // An empty grid is no Tab stop: there would be nothing to show the focus on.
    setFocusPolicy(m_shown.isEmpty() ? Qt::NoFocus : Qt::StrongFocus);
    layoutGrid();
    viewport()->update();
    updateAccessibleTexts();
}

int ProxyGroupView::columns() const
{
    // At least 1, because the row and column sums divide by this.
    return std::max(1, m_state->value().columns);
}

double ProxyGroupView::cellHeight() const
{
    return m_cellHeight;
}

double ProxyGroupView::cellWidth() const
{
    const int cols = columns();
    // The two side margins and the gaps between columns come off first (3 columns have 2 gaps),
    // and the rest is shared evenly. The floor of 1 keeps the width positive in a viewport
    // narrower than its margins.
    return std::max(1.0, (viewport()->width() - 2.0 * kSide - kGap * (cols - 1.0)) / cols);
}

int ProxyGroupView::rowCount() const
{
    const int cols = columns();
    // Rounds up, so 7 cards in 3 columns make (7 + 2) / 3 = 3 rows, while an empty list makes
    // none.
    return static_cast<int>((m_shown.size() + cols - 1) / cols);
}

double ProxyGroupView::offset() const
{
    return verticalScrollBar()->value();
}

// Sets the scroll range from the grid's height and the viewport's. It must run after a change to
// the cards, the cell height or the viewport. A smaller range can pull the scroll value down,
// which also runs the `valueChanged` handler.
void ProxyGroupView::layoutGrid()
{
    const int rows = rowCount();
    const double content = rows == 0 ? 0 : kSide + rows * m_cellHeight + (rows - 1) * kGap + kBottom;
    QScrollBar* bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    // The height is rounded up so the last fraction of a pixel can be reached; when everything
    // fits, the range is 0 to 0.
    bar->setRange(0, std::max(0, static_cast<int>(std::ceil(content)) - viewport()->height()));
}

// The rectangle is in viewport coordinates and moves with the scrolling. Index 7 in 3 columns is
// row 2, column 1, counting from 0.
QRectF ProxyGroupView::cellRect(int index) const
{
    const int cols = columns();
    const int row = index / cols;
    const int col = index % cols;
    const double w = cellWidth();
    // The first column stands at the line's start.
    const double fromStart = kSide + col * (w + kGap);
    const double left = isRightToLeft() ? viewport()->width() - fromStart - w : fromStart;
    return {left, kSide + row * (m_cellHeight + kGap) - offset(), w, m_cellHeight};
}

// The reverse of `cellRect`: gives the card under a viewport point, or -1 in the margins, in the
// gaps and beyond the last card. Right to left, x is measured from the right edge, where the first
// column stands.
int ProxyGroupView::indexAt(const QPoint& point) const
{
    const double y = point.y() + offset() - kSide;
    const double x = (isRightToLeft() ? viewport()->width() - point.x() : point.x()) - kSide;
    // Must come before the casts below: they cut towards zero, so a point just inside the margin
    // would count as row or column 0.
    if (y < 0 || x < 0) {
        return -1;
    }
    const double w = cellWidth();
    const int row = static_cast<int>(y / (m_cellHeight + kGap));
    const int col = static_cast<int>(x / (w + kGap));
    // What remains after whole steps of cell and gap is the place within the step; more than a
    // cell's size means the point is in the gap.
    if (col >= columns() || y - row * (m_cellHeight + kGap) > m_cellHeight || x - col * (w + kGap) > w) {
        return -1;
    }
    const int index = row * columns() + col;
    // The last row may be only partly filled.
    return index < m_shown.size() ? index : -1;
}

void ProxyGroupView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const Theme& t = theme();
    const ProxyGroupSelectorState& state = m_state->value();
    const StateSelectors& selectors = m_context.selectors;
    const std::optional<QString>& selected = m_selected->value();
    const std::optional<QString>& saved = m_saved->value();
    // Only groups whose member the core picks show the recorded choice as pinned.
    const bool computed = ProxiesRules::isComputedSelected(state.groupType);
    const int cols = columns();
    const double rowHeight = m_cellHeight + kGap;
    // Within the top margin the quotient is negative, hence the floor of 0. `lastRow` has no such
    // limit: the index check in the loop ends rows that lie past the list.
    const int firstRow = std::max(0, static_cast<int>((offset() - kSide) / rowHeight));
    const int lastRow = static_cast<int>((offset() + viewport()->height() - kSide) / rowHeight);
    const bool focused = hasFocus();
    bool testing = false;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = 0; col < cols; ++col) {
            const int index = row * cols + col;
            if (index >= m_shown.size()) {
                break;
            }
            const Proxy& proxy = m_shown[index];
            ProxyCardPainter::Card card;
            card.name = proxy.name;
            card.detail = state.proxyCardType == ProxyCardType::expand ? selectors.getProxyDesc(proxy.name, proxy.type)
                                                                       : proxy.type;
            card.cardType = state.proxyCardType;
            card.delay = ProxiesRules::delayDisplay(selectors.getDelay(proxy.name, state.testUrl));
            card.selected = selected == proxy.name;
            card.pinned = computed && saved == proxy.name;
            card.hovered = index == m_hovered;
            card.pressed = index == m_pressed;
            card.focused = focused && index == m_current;
            card.direction = layoutDirection();
            card.spinnerAngle = m_spinnerAngle;
            // Only painted cards count, so a test running out of sight does not keep the timer
            // going.
            testing = testing || card.delay.kind == ProxiesRules::DelayDisplay::Kind::testing;
            ProxyCardPainter::paint(painter, cellRect(index), t, card);
        }
    }
    if (m_current >= 0 && m_current < m_shown.size()) {
        // Drawn after all the cards, so that no neighbouring card is painted over the ring.
        FocusRing::paint(painter, *this, cellRect(m_current), t.tokens().radius.medium, FocusRing::colour(t));
    }
    // Each tick repaints, and the paint that finds no test in sight stops the timer. Scrolling a
    // tested card back into sight paints it and starts the timer again.
    if (testing && !m_spinner.isActive()) {
        m_spinner.start();
    } else if (!testing && m_spinner.isActive()) {
        m_spinner.stop();
    }
}

void ProxyGroupView::resizeEvent(QResizeEvent* event)
{
    Themed<QAbstractScrollArea>::resizeEvent(event);
    layoutGrid();
    // Does nothing once the offset has been applied, so later resizes leave the list where the
    // user scrolled it.
    restoreOffset();
}

void ProxyGroupView::showEvent(QShowEvent* event)
{
    Themed<QAbstractScrollArea>::showEvent(event);
    layoutGrid();
    // After the first frame, when the grid knows how far it reaches.
    QTimer::singleShot(0, this, &ProxyGroupView::restoreOffset);
}

// Applies the stored offset at most once, and only while visible. The target depends on the bar's
// maximum, so `layoutGrid` must have run first.
void ProxyGroupView::restoreOffset()
{
    if (m_restored || !m_initialOffset || *m_initialOffset <= 0 || !isVisible()) {
        return;
    }
    m_restored = true;
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(static_cast<int>(ProxiesRules::restoredOffset(*m_initialOffset, bar->maximum())));
}

void ProxyGroupView::setHovered(int index)
{
    // Moves within one card cause no repaint.
    if (index != m_hovered) {
        m_hovered = index;
        viewport()->update();
    }
}

void ProxyGroupView::mouseMoveEvent(QMouseEvent* event)
{
    setHovered(indexAt(event->position().toPoint()));
    Themed<QAbstractScrollArea>::mouseMoveEvent(event);
}

void ProxyGroupView::leaveEvent(QEvent* event)
{
    setHovered(-1);
    Themed<QAbstractScrollArea>::leaveEvent(event);
}

// A press only notes the card; the action waits for the release. A press in a gap stores -1.
void ProxyGroupView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = indexAt(event->position().toPoint());
        // The keyboard goes on from the card last pressed.
        if (m_pressed >= 0) {
            // Set directly, not through `setCurrent`: that could scroll a partly hidden card into
            // sight, and the scroll handler would then forget the press.
            m_current = m_pressed;
            m_currentName = m_shown[m_current].name;
            updateAccessibleTexts();
        }
        viewport()->update();
    }
    Themed<QAbstractScrollArea>::mousePressEvent(event);
}

void ProxyGroupView::mouseReleaseEvent(QMouseEvent* event)
{
    // Cleared before anything else, so the card is no longer drawn pressed however the release
    // ends.
    const int pressed = std::exchange(m_pressed, -1);
    viewport()->update();
    // A click counts only when the release is over the card that was pressed; sliding off it
    // cancels.
    if (event->button() != Qt::LeftButton || pressed < 0 || indexAt(event->position().toPoint()) != pressed) {
        Themed<QAbstractScrollArea>::mouseReleaseEvent(event);
        return;
    }
    const QRectF delay =
        ProxyCardPainter::delayRect(cellRect(pressed), theme(), m_state->value().proxyCardType, layoutDirection());
    // The delay's area is widened by 4 pixels on each side to be easier to hit. The release point
    // decides, not the point of the press.
    pressCard(pressed, delay.adjusted(-4, -4, 4, 4).contains(event->position()));
}

void ProxyGroupView::pressCard(int index, bool onDelay)
{
    if (index < 0 || index >= m_shown.size()) {
        return;
    }
    // A copy, because a rebuild during the calls below would replace `m_shown` and leave a
    // reference dangling.
    const Proxy proxy = m_shown[index];
    const ProxyGroupSelectorState& state = m_state->value();
    if (onDelay) {
        const ProxiesRules::DelayDisplay shown =
            ProxiesRules::delayDisplay(m_context.selectors.getDelay(proxy.name, state.testUrl));
        // While a test is running, a press on the delay starts no second one but falls through and
        // counts as a press on the card.
        if (shown.kind != ProxiesRules::DelayDisplay::Kind::testing) {
            m_context.actions.proxyDelayTest(proxy, state.testUrl);
            return;
        }
    }
    if (ProxyCardActions::changeProxy(m_context, this, m_groupName, state.groupType, proxy.name,
            appLocalizations().notSelectedTip())) {
        emit proxyChosen();
        // Only a modal route closes after a choice; a grid that is part of a page stays open.
        if (Route* route = Route::of(this); route && route->isModal()) {
            route->close();
        }
    }
}

// Offers a tooltip only for a type text that is cut at the card's width. Expanded cards get none,
// and elsewhere a tooltip still showing is hidden.
bool ProxyGroupView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int index = indexAt(help->pos());
        if (index >= 0) {
            const QRectF rect = cellRect(index);
            const ProxyCardType type = m_state->value().proxyCardType;
            ProxyCardPainter::Card card;
            // Only the fields that the two measuring calls need are filled in; this card is never
            // painted.
            card.detail = m_shown[index].type;
            card.cardType = type;
            card.direction = layoutDirection();
            if (type != ProxyCardType::expand &&
                ProxyCardPainter::detailRect(rect, theme(), type, card.direction).contains(help->pos()) &&
                ProxyCardPainter::detailIsCut(rect, theme(), card)) {
                QToolTip::showText(help->globalPos(), plainToolTip(card.detail), viewport());
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return Themed<QAbstractScrollArea>::viewportEvent(event);
}

int ProxyGroupView::rowsInSight() const
{
    // Counts whole rows, and at least one, so that the page keys still move in a very low
    // viewport.
    return std::max(1, static_cast<int>((viewport()->height() - kSide) / (m_cellHeight + kGap)));
}

// Moves the keyboard to a card and scrolls just far enough to show it. An index outside the list
// is ignored, so callers may pass 0 for an empty grid.
void ProxyGroupView::setCurrent(int index)
{
    if (index < 0 || index >= m_shown.size()) {
        return;
    }
    m_current = index;
    m_currentName = m_shown[index].name;
    updateAccessibleTexts();
    // Into sight with the grid's spacing around it.
    const double top = index / columns() * (m_cellHeight + kGap);
    // `top` lies one side margin above the card and `bottom` one gap below it, both measured in
    // the content. For the first row `top` is 0, so going there scrolls right to the start.
    const double bottom = top + kSide + m_cellHeight + kGap;
    QScrollBar* bar = verticalScrollBar();
    if (top < bar->value()) {
        bar->setValue(static_cast<int>(std::floor(top)));
    } else if (bottom > bar->value() + viewport()->height()) {
        bar->setValue(static_cast<int>(std::ceil(bottom - viewport()->height())));
    }
    viewport()->update();
}

void ProxyGroupView::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(m_shown.size());
    // Shift is not among these modifiers, so keys pressed with it still move through the grid.
    if (count == 0 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        Themed<QAbstractScrollArea>::keyPressEvent(event);
        return;
    }
    const int cols = columns();
    // With no current card yet, -1 counts as the first one.
    const int current = std::clamp(m_current, 0, count - 1);
    const int lastRow = (count - 1) / cols;
    // A move down to a row that is shorter than this one ends on its last card.
    const auto down = [&](int rows) {
        const int row = std::min(lastRow, current / cols + rows);
        // With 8 cards in 3 columns, down from card 5 aims at 2 * 3 + 2 = 8 and is held to 7. On
        // the last row the card stays the same.
        return std::min(count - 1, row * cols + current % cols);
    };
    const auto up = [&](int rows) {
        // Needs no upper limit, since the rows above are full: from card 7 in 3 columns it gives
        // 4. On the first row it gives the same card.
        return std::max(0, current / cols - rows) * cols + current % cols;
    };
    int target = current;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Right goes on in reading order left to right, back in it right to left.
        const bool onwards = (event->key() == Qt::Key_Right) != isRightToLeft();
        // Runs on across row ends, from card 2 to card 3 in 3 columns, and stops at the first and
        // last card.
        target = std::clamp(current + (onwards ? 1 : -1), 0, count - 1);
        break;
    }
    case Qt::Key_Up:
        target = up(1);
        break;
    case Qt::Key_Down:
        target = down(1);
        break;
    case Qt::Key_PageUp:
        target = up(rowsInSight());
        break;
    case Qt::Key_PageDown:
        target = down(rowsInSight());
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key acts once; its repeats would otherwise choose and release a pinned node in
        // turn. They are still accepted below.
        if (!event->isAutoRepeat()) {
            m_current = current;
            // The keyboard always chooses the node; it never starts a delay test.
            pressCard(current, false);
        }
        event->accept();
        return;
    default:
        Themed<QAbstractScrollArea>::keyPressEvent(event);
        return;
    }
    setCurrent(target);
    event->accept();
}

void ProxyGroupView::focusInEvent(QFocusEvent* event)
{
    Themed<QAbstractScrollArea>::focusInEvent(event);
    // Reached by the keyboard, the grid starts on the chosen node. A press that gives it the focus
    // moves nothing: the card under the pointer is the one pressed.
    if (event->reason() != Qt::MouseFocusReason && (m_current < 0 || m_current >= m_shown.size())) {
        const std::optional<QString>& selected = m_selected->value();
        const auto at =
            std::find_if(m_shown.cbegin(), m_shown.cend(), [&selected](const Proxy& p) { return selected == p.name; });
        // Falls back to the first card when the chosen node is not shown.
        setCurrent(at == m_shown.cend() ? 0 : static_cast<int>(at - m_shown.cbegin()));
    } else if (event->reason() != Qt::MouseFocusReason) {
        // The index stays the same; the call brings the card back into sight if the list was
        // scrolled meanwhile.
        setCurrent(m_current);
    }
    viewport()->update();
}

void ProxyGroupView::focusOutEvent(QFocusEvent* event)
{
    Themed<QAbstractScrollArea>::focusOutEvent(event);
    // `m_current` is kept, so the keyboard later resumes on the same card.
    viewport()->update();
}

void ProxyGroupView::changeEvent(QEvent* event)
{
    Themed<QAbstractScrollArea>::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // Mirroring changes neither the cell height nor the number of rows, so a repaint is enough
        // and the scroll range stands.
        viewport()->update();
    }
    if (event->type() == QEvent::LanguageChange) {
        updateAccessibleTexts();
    }
}

// Describes one card for assistive tools as its name, its delay and the word for selected, joined
// by commas. It only looks up a starting card and leaves `m_current` alone.
QString ProxyGroupView::currentCardText() const
{
    // Before the keyboard has moved, the card it would start on: the chosen node's.
    int index = m_current;
    if (index < 0 || index >= m_shown.size()) {
        const std::optional<QString>& selected = m_selected->value();
        const auto at =
            std::find_if(m_shown.cbegin(), m_shown.cend(), [&selected](const Proxy& p) { return selected == p.name; });
        // -1 stands for an empty grid, which gives an empty text.
        index = at == m_shown.cend() ? (m_shown.isEmpty() ? -1 : 0) : static_cast<int>(at - m_shown.cbegin());
    }
    if (index < 0) {
        return {};
    }
    const Proxy& proxy = m_shown[index];
    QStringList parts{proxy.name};
    const ProxiesRules::DelayDisplay delay =
        ProxiesRules::delayDisplay(m_context.selectors.getDelay(proxy.name, m_state->value().testUrl));
    // A node not yet tested or still under test has no figure to read out, so that part is left
    // out.
    if (delay.kind == ProxiesRules::DelayDisplay::Kind::text && !delay.text.isEmpty()) {
        parts << delay.text;
    }
    if (m_selected->value() == proxy.name) {
        parts << appLocalizations().lookupKey(QStringLiteral("selected"));
    }
    return parts.join(QStringLiteral(", "));
}

// Runs on every change of delay or choice, so each text is set only when it differs; otherwise
// assistive tools would be notified of changes that did not happen.
void ProxyGroupView::updateAccessibleTexts()
{
    const QString name = appLocalizations().proxyGroupNamed(m_groupName);
    if (accessibleName() != name) {
        setAccessibleName(name);
    }
    const QString description = currentCardText();
    if (accessibleDescription() != description) {
        setAccessibleDescription(description);
    }
}

}  // namespace veskar
