#include "widgets/Grid.h"

#include <QResizeEvent>

#include <cmath>

namespace veskar {

GridItem::GridItem(QWidget* child, int crossAxisCellCount, std::optional<int> mainAxisCellCount,
                   QWidget* parent)
    : QWidget(parent), m_child(child), m_data{crossAxisCellCount, mainAxisCellCount}
{
    if (m_child)
        m_child->setParent(this);
}

void GridItem::setCellCounts(int crossAxisCellCount, std::optional<int> mainAxisCellCount)
{
    if (m_data.crossAxisCellCount == crossAxisCellCount && m_data.mainAxisCellCount == mainAxisCellCount)
        return;
    m_data = {crossAxisCellCount, mainAxisCellCount};
    emit cellCountsChanged();
}

GridItem* GridItem::wrap(const std::function<QWidget*(QWidget* child)>& builder)
{
    return new GridItem(builder(m_child), m_data.crossAxisCellCount, m_data.mainAxisCellCount);
}

int GridItem::heightForWidth(int width) const
{
    if (!m_child)
        return 0;
    return m_child->hasHeightForWidth() ? m_child->heightForWidth(width) : m_child->sizeHint().height();
}

QSize GridItem::sizeHint() const
{
    return m_child ? m_child->sizeHint() : QSize();
}

void GridItem::resizeEvent(QResizeEvent* event)
{
    if (m_child)
        m_child->setGeometry(QRect(QPoint(0, 0), event->size()));
}

Grid::Grid(int crossAxisCount, double mainAxisSpacing, double crossAxisSpacing, QWidget* parent)
    : QWidget(parent), m_render(crossAxisCount, mainAxisSpacing, crossAxisSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void Grid::addItem(GridItem* item)
{
    item->setParent(this);
    m_items.append(item);
    connect(item, &GridItem::cellCountsChanged, this, &Grid::relayout);
    item->show();
    relayout();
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

GridLayoutResult Grid::computeLayout(int width) const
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
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

void Grid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void Grid::relayout()
{
    const GridLayoutResult r = computeLayout(width());
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(r.cells[i].toRect());
    updateGeometry();
}

}  // namespace veskar
