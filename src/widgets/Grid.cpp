#include "widgets/Grid.h"

#include "widgets/GridItem.h"

#include <QChildEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace veskar {

Grid::Grid(int crossAxisCount, double mainAxisSpacing, double crossAxisSpacing, QWidget* parent)
    : QWidget(parent), m_render(crossAxisCount, mainAxisSpacing, crossAxisSpacing)
{
    setObjectName(QStringLiteral("grid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void Grid::addItem(GridItem* item)
{
    insertItem(count(), item);
}

void Grid::insertItem(int index, GridItem* item)
{
    if (!item)
        return;
    if (const int at = indexOf(item); at >= 0) {
        moveItem(at, index);
        return;
    }
    // Listed before it is parented, so the grid already knows it when the child event comes.
    m_items.insert(std::clamp(index, 0, count()), item);
    item->setParent(this);
    connect(item, &GridItem::cellCountsChanged, this, &Grid::relayout, Qt::UniqueConnection);
    item->show();
    relayout();
    emit itemsChanged();
}

GridItem* Grid::takeItem(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    GridItem* item = m_items.takeAt(index);
    disconnect(item, nullptr, this, nullptr);
    item->hide();
    item->setParent(nullptr);
    relayout();
    emit itemsChanged();
    return item;
}

void Grid::moveItem(int from, int to)
{
    if (from < 0 || from >= count())
        return;
    to = std::clamp(to, 0, count() - 1);
    if (from == to)
        return;
    m_items.move(from, to);
    relayout();
    emit itemsChanged();
}

bool Grid::event(QEvent* event)
{
    // An item deleted or given another parent leaves the grid at once, so nothing ever
    // reaches a freed item.
    if (event->type() == QEvent::ChildRemoved) {
        QObject* gone = static_cast<QChildEvent*>(event)->child();
        const auto at = std::find(m_items.begin(), m_items.end(), gone);
        if (at != m_items.end()) {
            m_items.erase(at);
            relayout();
            emit itemsChanged();
        }
    }
    if (event->type() == QEvent::LayoutDirectionChange) {
        relayout();
    }
    return QWidget::event(event);
}

void Grid::setCrossAxisCount(int count)
{
    if (m_render.setCrossAxisCount(count))
        relayout();
}

void Grid::setMainAxisSpacing(double spacing)
{
    if (m_render.setMainAxisSpacing(spacing))
        relayout();
}

void Grid::setCrossAxisSpacing(double spacing)
{
    if (m_render.setCrossAxisSpacing(spacing))
        relayout();
}

RenderGrid::Result Grid::computeLayout(int width) const
{
    QList<GridParentData> cells;
    for (const auto* item : m_items)
        cells.append(item->parentData());
    return m_render.layout(
        cells, [this](int index, double w) { return double(m_items[index]->heightForWidth(qRound(w))); }, width);
}

int Grid::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(computeLayout(width).wantedSize.height()));
}

QSize Grid::sizeHint() const
{
    // Wide enough for every item at its own preferred width in the columns it spans.
    double column = 0;
    for (const GridItem* item : m_items) {
        const int span = std::clamp(item->parentData().crossAxisCellCount, 1, m_render.crossAxisCount());
        column = std::max(column, (item->sizeHint().width() + m_render.crossAxisSpacing()) / span);
    }
    const int w = width() > 0
        ? width()
        : static_cast<int>(std::ceil(column * m_render.crossAxisCount() - m_render.crossAxisSpacing()));
    return {w, heightForWidth(w)};
}

void Grid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void Grid::relayout()
{
    const RenderGrid::Result r = computeLayout(width());
    // The columns run from the line's start: right to left, the first column is the right-most.
    const bool mirrored = isRightToLeft();
    QList<QRect> cells;
    for (int i = 0; i < m_items.size(); ++i) {
        QRect cell = r.cells[i].toRect();
        if (mirrored) {
            cell.moveLeft(width() - cell.left() - cell.width());
        }
        cells.append(cell);
        m_items[i]->setGeometry(cell);
    }
    followReadingOrder(cells);
    updateGeometry();
}

void Grid::followReadingOrder(const QList<QRect>& cells)
{
    // The items in the order they are read: row by row from the top, each row from the line's
    // start. A masonry wall puts an item where there is room, which is not always after the one
    // before it.
    QList<int> order;
    for (int i = 0; i < m_items.size(); ++i) {
        order.append(i);
    }
    const bool mirrored = isRightToLeft();
    std::stable_sort(order.begin(), order.end(), [&cells, mirrored](int a, int b) {
        if (cells[a].top() != cells[b].top()) {
            return cells[a].top() < cells[b].top();
        }
        return mirrored ? cells[a].right() > cells[b].right() : cells[a].left() < cells[b].left();
    });
    QList<QPointer<QWidget>> chain;
    for (int index : std::as_const(order)) {
        chain.append(m_items[index]);
    }
    if (chain == m_tabChain) {
        return;
    }
    m_tabChain = chain;
    // Tab goes through the items in that order, and through each item's own stops in their own
    // order before the next item's.
    QList<QWidget*> stops;
    for (const QPointer<QWidget>& item : std::as_const(chain)) {
        QWidget* w = item;
        do {
            if ((w == item || item->isAncestorOf(w)) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
                stops.append(w);
            }
            w = w->nextInFocusChain();
        } while (w && w != item);
    }
    for (int i = 1; i < stops.size(); ++i) {
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    }
}

}  // namespace veskar
