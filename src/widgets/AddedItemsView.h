#pragma once

#include "widgets/Themed.h"

#include <QPointer>
#include <QWidget>

namespace veskar {

class Grid;
class GridItem;
class SuperGrid;

/// The body of the edit grid's "Add" sheet: a picture of each card that can be added, in a
/// span grid of 8 columns, with an add button at its top-right corner. It follows the grid's
/// add list, so an added card leaves it at once.
class AddedItemsView : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit AddedItemsView(SuperGrid* grid, QWidget* parent = nullptr);

private:
    void rebuild(const QList<GridItem*>& items);

    QPointer<SuperGrid> m_superGrid;
    Grid* m_grid;
};

}  // namespace veskar
