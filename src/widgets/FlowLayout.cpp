/*
 * Arranges items in rows that wrap. arrange does both the measuring and the placing:
 * heightForWidth and rowsFor run it without moving anything, and setGeometry runs it to place the
 * items, so both follow the same wrapping rules. The layout owns its items until takeAt gives one
 * up. Empty items take no room and no gap.
 */
#include "widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace veskar {

FlowLayout::FlowLayout(QWidget* parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontal(horizontalSpacing), m_vertical(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt unlists the item before it is deleted, and its null on an empty list ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacings(int horizontal, int vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    // The height can be 0 because arrange uses only the width and the top-left corner.
    return arrange(QRect(0, 0, width, 0), false);
}

int FlowLayout::rowsFor(int width) const
{
    int rows = 0;
    arrange(QRect(0, 0, width, 0), false, &rows);
    return rows;
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // The largest single item sets the minimum, not a sum, since the items can wrap onto separate
    // rows.
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything on one row.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += (width > 0 ? m_horizontal : 0) + item->sizeHint().width();
        height = std::max(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Splits the items into rows first, then aligns and places each row. With width 100, gap 10 and
// items 40, 40 and 30 wide, the first two take 90; the third would bring it to 130, so it starts a
// new row.
int FlowLayout::arrange(const QRect& rect, bool apply, int* rowCount) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QList<QLayoutItem*>> rows;
    int rowWidth = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to the area's width rather than running over the
        // edge.
        const int w = std::min(item->sizeHint().width(), std::max(0, area.width()));
        if (rows.isEmpty() || (rowWidth > 0 && rowWidth + m_horizontal + w > area.width())) {
            rows.append(QList<QLayoutItem*>());
            rowWidth = 0;
        }
        rowWidth += (rowWidth > 0 ? m_horizontal : 0) + w;
        rows.last().append(item);
    }
    int y = area.top();
    for (const auto& row : rows) {
        // Starting one gap below zero cancels the gap added with the first item: two items of 40
        // with gap 10 give -10 + 50 + 50 = 90.
        int width = -m_horizontal;
        int height = 0;
        for (QLayoutItem* item : row) {
            width += m_horizontal + std::min(item->sizeHint().width(), area.width());
            height = std::max(height, item->sizeHint().height());
        }
        int x = area.left();
        if (alignment() & Qt::AlignHCenter)
            x += (area.width() - width) / 2;
        else if (alignment() & Qt::AlignRight)
            x += area.width() - width;
        for (QLayoutItem* item : row) {
            const QSize hint(std::min(item->sizeHint().width(), area.width()), item->sizeHint().height());
            // An item shorter than its row is centred in the row's height.
            if (apply)
                item->setGeometry(QRect(QPoint(x, y + (height - hint.height()) / 2), hint));
            x += hint.width() + m_horizontal;
        }
        y += height + m_vertical;
    }
    if (rowCount)
        *rowCount = static_cast<int>(rows.size());
    const QMargins m = contentsMargins();
    // y stands one gap past the last row, so that gap comes off; without rows only the margins
    // remain.
    return (rows.isEmpty() ? 0 : y - m_vertical - area.top()) + m.top() + m.bottom();
}

}  // namespace veskar
