#pragma once

#include "widgets/GridParentData.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace veskar {

/// One child of a Grid with its spans. The item parents its child.
class GridItem : public QWidget {
    Q_OBJECT
public:
    explicit GridItem(QWidget* child, int crossAxisCellCount = 1, std::optional<int> mainAxisCellCount = {},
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

}  // namespace veskar
