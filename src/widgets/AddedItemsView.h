#pragma once

#include "widgets/Themed.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

namespace veskar {

class Grid;
class GridItem;
class IconButton;
class SuperGrid;

/// The body of the edit grid's "Add" sheet: a picture of each card that can be added, drawn at
/// the size of its cell in a span grid of 8 columns, with an add button on its top-right corner.
/// It follows the grid's add list, so an added card leaves it at once.
class AddedItemsView : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit AddedItemsView(SuperGrid* grid, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild(const QList<GridItem*>& items);
    void placeAddButtons();

    QPointer<SuperGrid> m_superGrid;
    Grid* m_grid;
    /// Each cell with its add button.
    QList<QPair<GridItem*, IconButton*>> m_adds;
};

}  // namespace veskar
