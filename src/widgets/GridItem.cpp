/*
 * Wraps one child together with the cell counts it takes in a grid. The child fills the item, and
 * questions about size are passed on to it. A change of counts is signalled, and the grid answers
 * with a new layout.
 */
#include "widgets/GridItem.h"

#include <QResizeEvent>

namespace veskar {

GridItem::GridItem(QWidget* child, int crossAxisCellCount, std::optional<int> mainAxisCellCount, QWidget* parent)
    : QWidget(parent), m_child(child), m_data{crossAxisCellCount, mainAxisCellCount}
{
    setObjectName(QStringLiteral("gridItem"));
    if (m_child)
        m_child->setParent(this);
}

void GridItem::setCellCounts(int crossAxisCellCount, std::optional<int> mainAxisCellCount)
{
    const GridParentData counts{crossAxisCellCount, mainAxisCellCount};
    // Equal counts emit nothing, which spares the grid a layout.
    if (counts == m_data)
        return;
    m_data = counts;
    emit cellCountsChanged();
}

GridItem* GridItem::wrap(const std::function<QWidget*(QWidget* child)>& builder)
{
    // The new item has the same counts but no parent, so the caller has to place it; this one is
    // not taken out of its grid here.
    return new GridItem(builder(m_child), m_data.crossAxisCellCount, m_data.mainAxisCellCount);
}

int GridItem::heightForWidth(int width) const
{
    if (!m_child)
        return 0;
    // A child whose height does not depend on its width answers with its preferred height.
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

}  // namespace veskar
