/*
 * Lays out, scrolls and handles input for a list whose row heights are estimates until a row comes
 * near the view. Layout calls measureNearSight directly and painting queues it; it measures the
 * nearby rows, lays out again while any of them moved, and corrects the scroll bar so that what is
 * in sight stays put. A replacement of the model's rows is bracketed by keepPlace and
 * restorePlace, which carry the position across by row key. Presses are offered to a row's
 * controls, then to its texts, then to QListView. The delegate holds the hover, press and
 * character selection that the handlers change.
 */
#include "widgets/LongListView.h"

#include "l10n/AppLocalizations.h"
#include "widgets/CommonScrollBar.h"
#include "widgets/FocusRing.h"
#include "widgets/LongListModel.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBoundaryFinder>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace veskar {

namespace {

/// Layouts in a row after measuring the rows near sight: rows that shrank bring further rows
/// near, which are measured in the next pass.
constexpr int kMeasurePasses = 4;

}  // namespace

LongListView::LongListView(LongListModel& model, QWidget* parent)
    : Themed<QListView>(parent), m_model(model), m_delegate(new LongListDelegate(model, *this))
{
    setObjectName(QStringLiteral("longListView"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the rows' width (and with it their measurements) does not change
    // whenever the list grows past the view's height.
    CommonScrollBar::attach(this);
    // The code that keeps a place adds pixel distances to the scroll bar's value, which works only
    // while that value counts pixels rather than rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(false);
    // The whole list is laid out in one go, so visualRect can be asked about a row far from the
    // view straight after a layout.
    setLayoutMode(QListView::SinglePass);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAttribute(Qt::WA_TranslucentBackground);
    setItemDelegate(m_delegate);
    setModel(&m_model);
    // keepPlace reads keys and positions of the old rows, so it has to run while the model still
    // holds them; restorePlace looks the same keys up among the new rows.
    connect(&m_model, &LongListModel::aboutToReplace, this, &LongListView::keepPlace);
    connect(&m_model, &LongListModel::replaced, this, &LongListView::restorePlace);
    // Called here because a virtual call made by the base constructor cannot reach this class's
    // override, and the override needs m_delegate.
    applyTheme();
}

LongListView::~LongListView() = default;

void LongListView::applyTheme()
{
    verticalScrollBar()->setSingleStep(theme().tokens().spacing.xl);
    // Old measurements go before the layout is scheduled, or that layout would place rows by
    // heights taken under the former theme.
    m_delegate->forgetMeasurements();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void LongListView::changeEvent(QEvent* event)
{
    Themed<QListView>::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The titles were broken into lines aligned to the other side.
        m_delegate->forgetMeasurements();
        scheduleDelayedItemsLayout();
        viewport()->update();
    }
}

void LongListView::setTrailingIcon(const QString& icon)
{
    m_delegate->setTrailingIcon(icon);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

QStringList LongListView::selectedKeys() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    // The selection model promises no order for its rows, so they are sorted by row number.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList keys;
    for (const QModelIndex& index : rows) {
        keys.append(m_model.row(index.row()).key);
    }
    return keys;
}

std::optional<LongListPlace> LongListView::place() const
{
    // At the very top there is no place to keep: goTo with nothing returns to the top, whatever
    // row is first by then.
    if (verticalScrollBar()->value() == 0) {
        return std::nullopt;
    }
    // The probe is on the top edge, so the row found may begin above it: a row scrolled 20 pixels
    // out of sight gives a top of -20.
    const QModelIndex first = indexAt(QPoint(viewport()->width() / 2, 0));
    if (!first.isValid()) {
        return std::nullopt;
    }
    return LongListPlace{m_model.row(first.row()).key, visualRect(first).top()};
}

void LongListView::goTo(const std::optional<LongListPlace>& place)
{
    // Pending layout is done first, since visualRect would otherwise answer with positions from
    // before the latest change.
    executeDelayedItemsLayout();
    QScrollBar* bar = verticalScrollBar();
    const int row = place ? m_model.indexOf(place->key) : -1;
    if (row < 0) {
        bar->setValue(0);
        return;
    }
    // With the bar at 100, the row now at 500 and a wanted top of -20, the bar goes to 100 + 500 +
    // 20 = 620, which puts the row at -20. The scroll bar clamps the value to its range, so a row
    // near the end may land lower.
    bar->setValue(bar->value() + visualRect(m_model.index(row)).top() - place->top);
    // The rows now in sight are measured, the first of them staying where it is.
    measureNearSight();
}

void LongListView::resizeEvent(QResizeEvent* event)
{
    // A list laid out top to bottom lays itself out again only when its height changes; the
    // rows' heights follow the width.
    if (m_delegate->setWidth(viewport()->width())) {
        scheduleDelayedItemsLayout();
    }
    Themed<QListView>::resizeEvent(event);
}

// Remembers all rows in sight, not just the first, so that restorePlace still has something to
// hold on to when the first ones are gone from the new list. Unlike place, it also anchors when
// the list stands at its top.
void LongListView::keepPlace()
{
    m_anchors.clear();
    // The rows' positions must belong to the rows the model holds now, so a waiting layout cannot
    // be left for later.
    executeDelayedItemsLayout();
    const QModelIndex first = indexAt(QPoint(viewport()->width() / 2, 0));
    if (!first.isValid()) {
        return;
    }
    for (int row = first.row(); row < m_model.rowCount(); ++row) {
        const QRect rect = visualRect(m_model.index(row));
        if (rect.top() >= viewport()->height()) {
            break;
        }
        m_anchors.append({m_model.row(row).key, rect.top()});
    }
}

// Scrolls so that the topmost remembered row that still exists is back where it was. If A was at
// -10 and B at 50, and A is gone while B now lies at 200, the bar moves on by 150. When none
// survives the bar is left alone.
void LongListView::restorePlace()
{
    // This layout goes through doItemsLayout and so measures rows too; the positions read below
    // already include that.
    executeDelayedItemsLayout();
    const QList<Anchor> anchors = std::exchange(m_anchors, {});
    for (const Anchor& anchor : anchors) {
        const int row = m_model.indexOf(anchor.key);
        if (row >= 0) {
            QScrollBar* bar = verticalScrollBar();
            bar->setValue(bar->value() + visualRect(m_model.index(row)).top() - anchor.top);
            break;
        }
    }
    // The repaint also lets paintEvent notice unmeasured rows that the scrolling above brought
    // near.
    viewport()->update();
}

// The passes of measureNearSight call the base class's layout, not this override, so measuring
// does not start itself again.
void LongListView::doItemsLayout()
{
    Themed<QListView>::doItemsLayout();
    measureNearSight();
}

QList<int> LongListView::rowsNearSight() const
{
    QList<int> rows;
    const int count = m_model.rowCount();
    const int height = viewport()->height();
    if (count == 0 || height <= 0) {
        return rows;
    }
    const QModelIndex first = indexAt(QPoint(viewport()->width() / 2, 0));
    // With no row at the top edge the walk starts from the first row of the list.
    int start = first.isValid() ? first.row() : 0;
    // In a view 400 high, a row above whose bottom is at -390 is still taken, and one at -410 ends
    // the walk.
    while (start > 0 && visualRect(m_model.index(start - 1)).bottom() >= -height) {
        --start;
    }
    for (int row = start; row < count; ++row) {
        const QRect rect = visualRect(m_model.index(row));
        // Below, the limit is a top of twice the height: 800 for a view 400 high. A row without a
        // valid rectangle ends the list as well.
        if (!rect.isValid() || rect.top() >= 2 * height) {
            break;
        }
        rows.append(row);
    }
    return rows;
}

// Replaces estimated heights by measured ones near the view. The number of passes is bounded; rows
// still unmeasured or misplaced after the last one are found by paintEvent, which queues another
// run.
void LongListView::measureNearSight()
{
    // Laying out and moving the bar below can lead back here, hence the flag. Without a width
    // there is nothing to break the texts against.
    if (m_measuring || m_delegate->width() <= 0) {
        return;
    }
    m_measuring = true;
    for (int pass = 0; pass < kMeasurePasses; ++pass) {
        bool moved = false;
        for (const int row : rowsNearSight()) {
            const LongListRow& r = m_model.row(row);
            // The order matters: measure comes first so that it runs for each row, while an
            // earlier true in moved would skip it if it stood in front.
            moved = m_delegate->measure(r) || m_delegate->misplaced(r) || moved;
        }
        if (!moved) {
            break;
        }
        // Rows above the first one in sight may have changed height: it stays where it was, or
        // the end stays in sight when the list was scrolled to its end.
        QScrollBar* bar = verticalScrollBar();
        // A list that fits the view has value and maximum both 0; the first test keeps that from
        // counting as scrolled to the end.
        const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
        // Taken before the layout below, because the row's old top is what the bar is corrected
        // against afterwards.
        const QModelIndex first = indexAt(QPoint(viewport()->width() / 2, 0));
        const int top = first.isValid() ? visualRect(first).top() : 0;
        Themed<QListView>::doItemsLayout();
        if (atEnd) {
            bar->setValue(bar->maximum());
        } else if (first.isValid()) {
            // If the first row was at -20 and the new layout puts it at 30, the bar moves on by 50
            // and the row is back at -20.
            bar->setValue(bar->value() + visualRect(m_model.index(first.row())).top() - top);
        }
    }
    m_measuring = false;
    viewport()->update();
}

void LongListView::paintEvent(QPaintEvent* event)
{
    Themed<QListView>::paintEvent(event);
    {
        // The list takes the keyboard (the arrows scroll it, Ctrl+C copies): it shows that it has
        // it with the kit's ring round what it shows.
        QPainter ring(viewport());
        const Theme& t = theme();
        FocusRing::paint(ring, *this, QRectF(viewport()->rect()), t.tokens().radius.small, FocusRing::colour(t));
    }
    // One queued run is enough, however many paints happen before it.
    if (m_measureQueued || m_delegate->width() <= 0) {
        return;
    }
    // Scrolling brought rows near that were never measured (or painted one at its estimate):
    // they are measured and placed at the next turn of the loop, outside the painting.
    for (const int row : rowsNearSight()) {
        const LongListRow& r = m_model.row(row);
        if (!m_delegate->measured(r) || m_delegate->misplaced(r)) {
            m_measureQueued = true;
            // The view is the timer's context object, so the call is dropped if the view is
            // destroyed first.
            QTimer::singleShot(0, this, [this] {
                // Cleared before measuring, so that a later paint can queue the next run.
                m_measureQueued = false;
                // A layout that was pending measures by itself; the direct call after it covers
                // the case where none was.
                executeDelayedItemsLayout();
                measureNearSight();
            });
            return;
        }
    }
}

// Over empty space the result is a default Hit and key is left untouched, so callers start with an
// empty string.
LongListDelegate::Hit LongListView::hitAt(const QPoint& point, QString* key) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return {};
    }
    const LongListRow& row = m_model.row(index.row());
    if (key) {
        *key = row.key;
    }
    return m_delegate->hitTest(visualRect(index), row, point);
}

// The selection names its row by key, so it follows the row when the list changes and yields an
// empty text once the row is gone.
QString LongListView::selectedText() const
{
    const int row = m_model.indexOf(m_delegate->textSelection().key);
    return row < 0 ? QString() : m_delegate->selectedText(m_model.row(row));
}

bool LongListView::copySelection()
{
    const QString text = selectedText();
    if (text.isEmpty()) {
        return false;
    }
    QGuiApplication::clipboard()->setText(text);
    return true;
}

void LongListView::selectText(const LongListDelegate::TextSelection& selection)
{
    if (m_delegate->setTextSelection(selection)) {
        viewport()->update();
    }
}

// Handles both the single press, which sets an empty selection for a drag to extend, and the
// double press, which selects a word at once and starts no drag.
bool LongListView::pressText(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        return false;
    }
    const LongListRow& row = m_model.row(index.row());
    const LongListDelegate::TextPlace place = m_delegate->textAt(visualRect(index), row, point);
    if (place.part == LongListDelegate::TextPart::none) {
        return false;
    }
    LongListDelegate::TextSelection selection{row.key, place.part, place.position, place.position};
    if (event->type() == QEvent::MouseButtonDblClick) {
        // The word under the press.
        const QString& text = LongListDelegate::textOf(row, place.part);
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
        // Clamped so that the finder is never given a position beyond the text.
        const qsizetype at = std::min<qsizetype>(place.position, text.size());
        words.setPosition(at);
        // In "new list" a press at 5 is inside a word, so the start steps back to 4 and the end
        // forward to 8. A press at 4 is already on a boundary and keeps it; stepping back there
        // would take in the space.
        const qsizetype start = words.isAtBoundary() ? at : words.toPreviousBoundary();
        words.setPosition(at);
        const qsizetype end = words.toNextBoundary();
        selection.anchor = static_cast<int>(std::max<qsizetype>(start, 0));
        // At the end of the text there is no next boundary and the finder returns -1, so the end
        // becomes the text's size.
        selection.cursor = static_cast<int>(end < 0 ? text.size() : end);
    } else {
        m_selectingText = true;
    }
    selectText(selection);
    setFocus(Qt::MouseFocusReason);
    // The event does not go on to QListView, so the row is made current here.
    setCurrentIndex(index);
    event->accept();
    return true;
}

void LongListView::selectAllAt(const QPoint& point)
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return;
    }
    const LongListRow& row = m_model.row(index.row());
    const LongListDelegate::TextPlace place = m_delegate->textAt(visualRect(index), row, point);
    if (place.part != LongListDelegate::TextPart::none) {
        selectText({row.key, place.part, 0, static_cast<int>(LongListDelegate::textOf(row, place.part).size())});
    }
}

void LongListView::keyPressEvent(QKeyEvent* event)
{
    // When no characters are selected copySelection returns false and leaves the clipboard alone,
    // and the key goes on to QListView.
    if (event->matches(QKeySequence::Copy) && copySelection()) {
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll) && !m_delegate->textSelection().isEmpty()) {
        // The whole of the text holding the selection.
        LongListDelegate::TextSelection all = m_delegate->textSelection();
        const int row = m_model.indexOf(all.key);
        if (row >= 0) {
            all.anchor = 0;
            all.cursor = static_cast<int>(LongListDelegate::textOf(m_model.row(row), all.part).size());
            selectText(all);
        }
        event->accept();
        return;
    }
    Themed<QListView>::keyPressEvent(event);
}

void LongListView::contextMenuEvent(QContextMenuEvent* event)
{
    // The delegate can be exchanged through QListView's own setter, while m_delegate still points
    // to ours.
    if (itemDelegate() != m_delegate) {
        // Rows painted by a delegate of their own have no texts of ours to copy.
        Themed<QListView>::contextMenuEvent(event);
        return;
    }
    const QPoint point = event->pos();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("longListMenu"));
    // popup returns at once, so the menu has to outlive this handler; it deletes itself when
    // closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(appLocalizations().copy());
    copy->setObjectName(QStringLiteral("copyAction"));
    copy->setEnabled(!selectedText().isEmpty());
    connect(copy, &QAction::triggered, this, [this] { copySelection(); });
    QAction* all = menu->addAction(appLocalizations().selectAll());
    all->setObjectName(QStringLiteral("selectAllAction"));
    const QModelIndex index = indexAt(point);
    all->setEnabled(index.isValid() &&
        m_delegate->textAt(visualRect(index), m_model.row(index.row()), point).part !=
            LongListDelegate::TextPart::none);
    connect(all, &QAction::triggered, this, [this, point] { selectAllAt(point); });
    menu->popup(event->globalPos());
    event->accept();
}

void LongListView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_selectingText && event->buttons().testFlag(Qt::LeftButton)) {
        // The selection follows the pointer within the text it began in.
        LongListDelegate::TextSelection selection = m_delegate->textSelection();
        const int row = m_model.indexOf(selection.key);
        if (row >= 0) {
            const QRect rect = visualRect(m_model.index(row));
            // The anchor stays where the press fell and just the cursor moves. Passing the part
            // keeps the lookup in the text the drag began in, even when the pointer is over
            // another.
            selection.cursor =
                m_delegate->textAt(rect, m_model.row(row), event->position().toPoint(), selection.part).position;
            selectText(selection);
        }
        event->accept();
        return;
    }
    QString key;
    const LongListDelegate::Hit hit = hitAt(event->position().toPoint(), &key);
    if (m_delegate->setHovered(hit.part == LongListDelegate::Hit::Part::none ? std::nullopt : std::optional(key),
            hit)) {
        viewport()->update();
    }
    Themed<QListView>::mouseMoveEvent(event);
}

void LongListView::leaveEvent(QEvent* event)
{
    if (m_delegate->setHovered(std::nullopt, {})) {
        viewport()->update();
    }
    Themed<QListView>::leaveEvent(event);
}

bool LongListView::pressControl(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return false;
    }
    QString key;
    const LongListDelegate::Hit hit = hitAt(event->position().toPoint(), &key);
    if (!hit.isControl()) {
        return false;
    }
    // The row is remembered by key, not by number, since the list may be replaced between press
    // and release.
    m_pressedKey = key;
    m_pressed = hit;
    m_delegate->setPressed(key, hit);
    viewport()->update();
    event->accept();
    return true;
}

void LongListView::mousePressEvent(QMouseEvent* event)
{
    // A control's press leaves the selection as it is.
    if (pressControl(event)) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Comes before pressText, which may begin a new selection. Other buttons keep the old one,
        // so the context menu can still copy it.
        selectText({});
    }
    if (!pressText(event)) {
        Themed<QListView>::mousePressEvent(event);
    }
}

void LongListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a quick pair as a double click instead of a press, so controls
    // are tried here too; otherwise fast clicking would lose every other click.
    if (!pressControl(event) && !pressText(event)) {
        Themed<QListView>::mouseDoubleClickEvent(event);
    }
}

void LongListView::mouseReleaseEvent(QMouseEvent* event)
{
    // The press that began this drag was not passed to QListView, so its release is not either.
    if (std::exchange(m_selectingText, false)) {
        event->accept();
        return;
    }
    if (!m_pressedKey) {
        Themed<QListView>::mouseReleaseEvent(event);
        return;
    }
    // The pressed state is cleared before any signal goes out, so a slot that changes the list
    // finds no press pending.
    const QString pressedKey = *std::exchange(m_pressedKey, std::nullopt);
    const LongListDelegate::Hit pressed = std::exchange(m_pressed, {});
    m_delegate->setPressed(std::nullopt, {});
    viewport()->update();
    event->accept();
    QString key;
    const LongListDelegate::Hit hit = hitAt(event->position().toPoint(), &key);
    // Released off the control it pressed (or the row went meanwhile): nothing happens.
    if (event->button() != Qt::LeftButton || key != pressedKey || hit != pressed) {
        return;
    }
    if (hit.part == LongListDelegate::Hit::Part::trailing) {
        emit trailingClicked(key);
    } else {
        // The lookup finds the row because hitAt has just read this key from the model.
        emit chipClicked(key, m_model.row(m_model.indexOf(key)).chips.value(hit.chip));
    }
}

}  // namespace veskar
