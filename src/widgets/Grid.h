#pragma once

#include "widgets/RenderGrid.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace veskar {

/// One child of a Grid with its spans.
class GridItem : public QWidget {
    Q_OBJECT
public:
    GridItem(QWidget* child, int crossAxisCellCount = 1, std::optional<int> mainAxisCellCount = {},
             QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    const GridParentData& parentData() const { return m_data; }
    void setCellCounts(int crossAxisCellCount, std::optional<int> mainAxisCellCount);
    /// A new item with the same spans around the builder's result for this item's child.
    GridItem* wrap(const std::function<QWidget*(QWidget* child)>& builder);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void cellCountsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QWidget> m_child;
    GridParentData m_data;
};

/// Lays its items out in equal columns like a masonry wall (see RenderGrid).
class Grid : public QWidget {
    Q_OBJECT
public:
    Grid(int crossAxisCount, double mainAxisSpacing, double crossAxisSpacing, QWidget* parent = nullptr);

    void addItem(GridItem* item);
    QList<GridItem*> items() const { return m_items; }
    void setCrossAxisCount(int count);
    void setMainAxisSpacing(double spacing);
    void setCrossAxisSpacing(double spacing);
    const RenderGrid& renderGrid() const { return m_render; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    GridLayoutResult computeLayout(int width) const;
    void relayout();

    RenderGrid m_render;
    QList<GridItem*> m_items;
};

}  // namespace veskar
