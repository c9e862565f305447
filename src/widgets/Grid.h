#pragma once

#include "widgets/RenderGrid.h"

#include <QPointer>
#include <QWidget>

namespace veskar {

class GridItem;

/// Lays its items out in equal columns like a masonry wall (see RenderGrid), the first column at
/// the line's start (the right in a right-to-left layout), and Tab goes through them in the
/// order they are read. The grid parents the items it is given; takeItem hands one back
/// (unparented, the caller's again), and an item deleted or moved elsewhere by its owner simply
/// leaves the grid.
class Grid : public QWidget {
    Q_OBJECT
public:
    explicit Grid(int crossAxisCount = 1, double mainAxisSpacing = 0, double crossAxisSpacing = 0,
        QWidget* parent = nullptr);

    void addItem(GridItem* item);
    /// index past the end appends; an item already in the grid moves there.
    void insertItem(int index, GridItem* item);
    /// None for an index out of range.
    GridItem* takeItem(int index);
    void moveItem(int from, int to);
    int indexOf(const GridItem* item) const { return static_cast<int>(m_items.indexOf(item)); }
    int count() const { return static_cast<int>(m_items.size()); }
    GridItem* itemAt(int index) const { return m_items.value(index); }
    QList<GridItem*> items() const { return m_items; }

    void setCrossAxisCount(int count);
    void setMainAxisSpacing(double spacing);
    void setCrossAxisSpacing(double spacing);
    const RenderGrid& renderGrid() const { return m_render; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void itemsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    RenderGrid::Result computeLayout(int width) const;
    void relayout();
    void followReadingOrder(const QList<QRect>& cells);

    RenderGrid m_render;
    QList<GridItem*> m_items;
    /// The items in the order Tab last went through them.
    QList<QPointer<QWidget>> m_tabChain;
};

}  // namespace veskar
