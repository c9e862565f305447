#include "widgets/LongListView.h"

#include "widgets/CommonScrollBar.h"
#include "widgets/LongListModel.h"

#include <QMouseEvent>
#include <QScrollBar>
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
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setUniformItemSizes(false);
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
    connect(&m_model, &LongListModel::aboutToReplace, this, &LongListView::keepPlace);
    connect(&m_model, &LongListModel::replaced, this, &LongListView::restorePlace);
    applyTheme();
}

LongListView::~LongListView() = default;

void LongListView::applyTheme()
{
    verticalScrollBar()->setSingleStep(theme().tokens().spacing.xl);
    m_delegate->forgetMeasurements();
    scheduleDelayedItemsLayout();
    viewport()->update();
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
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList keys;
    for (const QModelIndex& index : rows) {
        keys.append(m_model.row(index.row()).key);
    }
    return keys;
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

void LongListView::keepPlace()
{
    m_anchors.clear();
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

void LongListView::restorePlace()
{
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
    viewport()->update();
}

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
    int start = first.isValid() ? first.row() : 0;
    while (start > 0 && visualRect(m_model.index(start - 1)).bottom() >= -height) {
        --start;
    }
    for (int row = start; row < count; ++row) {
        const QRect rect = visualRect(m_model.index(row));
        if (!rect.isValid() || rect.top() >= 2 * height) {
            break;
        }
        rows.append(row);
    }
    return rows;
}

void LongListView::measureNearSight()
{
    if (m_measuring || m_delegate->width() <= 0) {
        return;
    }
    m_measuring = true;
    for (int pass = 0; pass < kMeasurePasses; ++pass) {
        bool moved = false;
        for (const int row : rowsNearSight()) {
            const LongListRow& r = m_model.row(row);
            moved = m_delegate->measure(r) || m_delegate->misplaced(r) || moved;
        }
        if (!moved) {
            break;
        }
        // Rows above the first one in sight may have changed height: it stays where it was, or
        // the end stays in sight when the list was scrolled to its end.
        QScrollBar* bar = verticalScrollBar();
        const bool atEnd = bar->maximum() > 0 && bar->value() == bar->maximum();
        const QModelIndex first = indexAt(QPoint(viewport()->width() / 2, 0));
        const int top = first.isValid() ? visualRect(first).top() : 0;
        Themed<QListView>::doItemsLayout();
        if (atEnd) {
            bar->setValue(bar->maximum());
        } else if (first.isValid()) {
            bar->setValue(bar->value() + visualRect(m_model.index(first.row())).top() - top);
        }
    }
    m_measuring = false;
    viewport()->update();
}

void LongListView::paintEvent(QPaintEvent* event)
{
    Themed<QListView>::paintEvent(event);
    if (m_measureQueued || m_delegate->width() <= 0) {
        return;
    }
    // Scrolling brought rows near that were never measured (or painted one at its estimate):
    // they are measured and placed at the next turn of the loop, outside the painting.
    for (const int row : rowsNearSight()) {
        const LongListRow& r = m_model.row(row);
        if (!m_delegate->measured(r) || m_delegate->misplaced(r)) {
            m_measureQueued = true;
            QTimer::singleShot(0, this, [this] {
                m_measureQueued = false;
                executeDelayedItemsLayout();
                measureNearSight();
            });
            return;
        }
    }
}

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

void LongListView::mouseMoveEvent(QMouseEvent* event)
{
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
    if (!pressControl(event)) {
        Themed<QListView>::mousePressEvent(event);
    }
}

void LongListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!pressControl(event)) {
        Themed<QListView>::mouseDoubleClickEvent(event);
    }
}

void LongListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressedKey) {
        Themed<QListView>::mouseReleaseEvent(event);
        return;
    }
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
        emit chipClicked(key, m_model.row(m_model.indexOf(key)).chips.value(hit.chip));
    }
}

}  // namespace veskar
