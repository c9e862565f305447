/*
 * Lays out, paints and operates a column of menu rows without child widgets. Row geometry is
 * computed afresh from the items and the font: entryRect() adds up rowHeight(), and painting, hit
 * testing and the focus ring all go through it. The mouse sets m_hovered and the keys set
 * m_current, two separate marks that paintEvent() highlights alike. A mouse release and the
 * choosing keys both end in trigger(), which closes the route, emits the signal and runs the
 * action, in that order.
 */
#include "widgets/CommonPopupMenu.h"

#include "widgets/ElidedText.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/IsolatedText.h"
#include "widgets/Route.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace veskar {
namespace {

// Inner space of a row: 16 left, 14 above and below, 64 right; 16 between icon and label.
constexpr int padLeft = 16;
constexpr int padTop = 14;
constexpr int padRight = 64;
constexpr int iconGap = 16;

}  // namespace

CommonPopupMenu::CommonPopupMenu(QList<ActionItemData> items, QWidget* parent)
    : Themed<QWidget>(parent), m_items(std::move(items))
{
    setObjectName(QStringLiteral("popupMenu"));
    // Without tracking, move events come only while a button is held, and the hover mark would not
    // follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    // The menu takes the focus as it opens (its route's first Tab stop), so the keys reach it.
    setFocusPolicy(Qt::StrongFocus);
    applyTheme();
}

void CommonPopupMenu::applyTheme()
{
    setFont(theme().font(theme().textTheme().bodyMedium));
    updateGeometry();
}

// The taller of text and icon sets the height: a font height of 20 with an icon of 24 gives 28 +
// 24 = 52, and the same row without an icon 48.
int CommonPopupMenu::rowHeight(int index) const
{
    const ActionItemData& item = m_items.at(index);
    const int content = std::max(fontMetrics().height(), item.icon.isEmpty() ? 0 : item.iconSize);
    return padTop * 2 + content;
}

int CommonPopupMenu::rowWidth(int index) const
{
    const ActionItemData& item = m_items.at(index);
    const int icon = item.icon.isEmpty() ? 0 : item.iconSize + iconGap;
    // The label's width rounded up: the whole-pixel advance rounds to the nearest pixel, and a
    // label measured a fraction short of its drawn width is cut with an ellipsis.
    return padLeft + icon + static_cast<int>(ElidedText::naturalWidth(item.label, font())) + padRight;
}

QSize CommonPopupMenu::sizeHint() const
{
    int w = 0;
    int h = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        w = std::max(w, rowWidth(i));
        h += rowHeight(i);
    }
    return {w, h};
}

// Rows may differ in height, so the top is the sum of the rows before: after rows of 52 and 48,
// entry 2 starts at 100. The width is the menu's actual one, not the hint.
QRect CommonPopupMenu::entryRect(int index) const
{
    int y = 0;
    for (int i = 0; i < index; ++i)
        y += rowHeight(i);
    return {0, y, width(), rowHeight(index)};
}

// Undoes the sum in rowWidth(): a label of 100 beside an icon of 24 asks for 220, and at that
// width the box starts at 56 and is 220 - 56 - 64 = 100 wide. A narrower menu shrinks it, down to
// 0 at the least.
QRect CommonPopupMenu::labelRect(int index) const
{
    const ActionItemData& item = m_items.at(index);
    const QRect row = entryRect(index);
    const int x = padLeft + (item.icon.isEmpty() ? 0 : item.iconSize + iconGap);
    return {x, row.top(), std::max(0, width() - x - padRight), row.height()};
}

QString CommonPopupMenu::shownLabel(int index) const
{
    return QFontMetricsF(font()).elidedText(m_items.at(index).label, Qt::ElideRight, labelRect(index).width());
}

int CommonPopupMenu::entryAt(QPoint pos) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (entryRect(i).contains(pos))
            return i;
    }
    return -1;
}

// Any index outside the list is ignored, including the -1 entryAt() gives for a point on no row.
void CommonPopupMenu::trigger(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    // Copied before the route closes, so running the action does not depend on m_items afterwards.
    const std::function<void()> action = m_items.at(index).onPressed;
    if (Route* route = Route::of(this))
        route->close();
    emit triggered(index);
    if (action)
        action();
}

void CommonPopupMenu::paintEvent(QPaintEvent*)
{
    const Theme& t = theme();
    const ColorScheme& s = t.colorScheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double r = t.tokens().radius.medium;
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), r, r);
    // Row fills are plain rectangles; the clip keeps them within the rounded corners.
    p.setClipPath(card);
    p.fillRect(rect(), s.surfaceContainer);
    for (int i = 0; i < m_items.size(); ++i) {
        const ActionItemData& item = m_items.at(i);
        const QRect row = entryRect(i);
        const QColor color = actionTypeColor(item.type, s);
        if (i == m_hovered || (hasFocus() && i == m_current)) {
            QColor hover = s.onSurface;
            hover.setAlphaF(static_cast<float>(t.tokens().states.hover));
            p.fillRect(row, hover);
        }
        if (!item.icon.isEmpty()) {
            const QPixmap icon = Icons::pixmap(item.icon, color, item.iconSize, devicePixelRatioF());
            // QRect::center() works on whole pixels with an inclusive bottom edge; the half pixel
            // makes up for it. In a row of 53 at y 0 the centre is 26, so an icon of 24 starts at
            // 14.5 and leaves 14.5 below.
            p.drawPixmap(QPointF(padLeft, row.center().y() - item.iconSize / 2.0 + 0.5), icon);
        }
        p.setPen(color);
        IsolatedText::draw(p, labelRect(i), Qt::AlignVCenter | Qt::AlignLeft, shownLabel(i));
        if (i + 1 < m_items.size()) {
            p.setPen(QPen(t.dividerColor(), 0));
            p.drawLine(QPointF(0, row.bottom() + 0.5), QPointF(width(), row.bottom() + 0.5));
        }
    }
    // The ring is painted after the clip is lifted, so the card's outline does not cut it.
    p.setClipping(false);
    if (m_current >= 0 && m_current < m_items.size()) {
        FocusRing::paint(p, *this, entryRect(m_current), r, FocusRing::colour(t));
    } else {
        FocusRing::paint(p, *this, QRectF(), r, FocusRing::colour(t), false);
    }
}

void CommonPopupMenu::setCurrentIndex(int index)
{
    // An empty list would give std::clamp an upper bound of -1, below its lower one, which is
    // undefined.
    if (m_items.isEmpty()) {
        return;
    }
    // With three entries 7 becomes 2 and -1 becomes 0, so once an entry is current this cannot go
    // back to none.
    const int next = std::clamp(index, 0, static_cast<int>(m_items.size()) - 1);
    if (next == m_current) {
        return;
    }
    m_current = next;
    update();
    if (hasFocus() && QAccessible::isActive()) {
        // Tools announce the entry the keys stand on as the focused one.
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(m_current);
        QAccessible::updateAccessibility(&event);
    }
}

void CommonPopupMenu::focusInEvent(QFocusEvent* event)
{
    Themed<QWidget>::focusInEvent(event);
    // An entry made current earlier is kept when the focus returns; only a menu without one starts
    // at the first.
    if (m_current < 0) {
        setCurrentIndex(0);
    }
    update();
}

void CommonPopupMenu::focusOutEvent(QFocusEvent* event)
{
    Themed<QWidget>::focusOutEvent(event);
    update();
}

void CommonPopupMenu::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(m_items.size());
    // The wrap-around below takes a remainder by count, so an empty menu must leave before it.
    if (count == 0) {
        Themed<QWidget>::keyPressEvent(event);
        return;
    }
    const int current = std::max(m_current, 0);
    switch (event->key()) {
    case Qt::Key_Down:
        // Round from the last entry to the first, as menus do.
        setCurrentIndex(m_current < 0 ? 0 : (current + 1) % count);
        break;
    case Qt::Key_Up:
        // count is added before subtracting because a negative remainder stays negative in C++:
        // from entry 0 of 4, (0 + 4 - 1) % 4 is 3. With no current entry, Up starts at the last.
        setCurrentIndex(m_current < 0 ? count - 1 : (current + count - 1) % count);
        break;
    case Qt::Key_Home:
    case Qt::Key_PageUp:
        setCurrentIndex(0);
        break;
    case Qt::Key_End:
    case Qt::Key_PageDown:
        setCurrentIndex(count - 1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        trigger(current);
        break;
    case Qt::Key_Escape:
        if (Route* route = Route::of(this)) {
            route->close();
        } else {
            // Outside a route there is nothing to close, so the key is left for the parent widget.
            event->ignore();
            return;
        }
        break;
    default:
        Themed<QWidget>::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CommonPopupMenu::mouseMoveEvent(QMouseEvent* event)
{
    const int hovered = entryAt(event->position().toPoint());
    if (hovered != m_hovered) {
        m_hovered = hovered;
        update();
    }
}

void CommonPopupMenu::mouseReleaseEvent(QMouseEvent* event)
{
    // The row under the pointer at release counts, even if the press began on another one.
    if (event->button() == Qt::LeftButton)
        trigger(entryAt(event->position().toPoint()));
}

void CommonPopupMenu::leaveEvent(QEvent*)
{
    // No move event follows once the pointer is outside, so the mark is cleared here.
    m_hovered = -1;
    update();
}

}  // namespace veskar
