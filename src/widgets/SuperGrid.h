#pragma once

#include "widgets/Themed.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace veskar {

class CardGhost;
class Grid;
class GridItem;
class IconButton;
class Route;
class ValueAnimation;
class WobbleEffect;

/// The dashboard's editable grid of cards. Outside edit mode it is a span grid. In edit mode
/// each card carries a delete button; a card dragged onto another for a moment takes its
/// place while the others glide to theirs, and springs into place when released; the "Add"
/// sheet lists the cards that are not on the grid. The grid stores nothing: it hands the
/// card list to its owner with saved() once edit mode ends. It shows, moves, removes and adds
/// exactly the owner's card objects; a removed card is handed back unparented. While a card
/// is deleted or dropped the grid takes no other input, so quick presses cannot act on a
/// card that is already leaving.
class SuperGrid : public Themed<QWidget> {
    Q_OBJECT
public:
    using AddedItemsBuilder = std::function<QList<GridItem*>(const QList<GridItem*>& onGrid)>;

    SuperGrid(const QList<GridItem*>& children, int crossAxisCount, AddedItemsBuilder addedItemsBuilder,
        QWidget* parent = nullptr);
    ~SuperGrid() override;

    QList<GridItem*> items() const { return m_items; }
    /// The cards the "Add" sheet offers, in edit mode; none outside it.
    QList<GridItem*> addedItems() const { return m_added; }
    int length() const { return static_cast<int>(m_items.size()); }
    int crossCount() const { return m_crossCount; }
    void setCrossAxisCount(int count);
    Grid* grid() const { return m_grid; }

    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }
    /// A delete, glide or drop is running.
    bool isBusy() const { return m_deleting || m_dropping; }
    /// Opens the "Add" sheet in edit mode; none outside it.
    Route* showAddModal();

    /// The delete button of a card, while in edit mode. It sticks out of the card's corner
    /// beyond the grid, so it lies on the grid's parent when there is one.
    IconButton* deleteButton(GridItem* item) const { return m_deleteButtons.value(item); }
    /// Shrinks the card out, lets the others glide, then removes it. Ignored outside edit
    /// mode, while busy, or for a card not on the grid.
    void deleteItem(GridItem* item);
    /// Appends a card of the add list.
    void addItem(GridItem* item);

    // The drag gesture, in the grid's coordinates (the pointer drives them in edit mode).
    void startDrag(GridItem* item, QPoint pointer);
    void dragTo(QPoint pointer);
    void endDrag();
    bool isDragging() const { return m_dragIndex >= 0; }
    /// The wobble of a card in edit mode (none outside it or while the card is dragged).
    WobbleEffect* wobble(GridItem* item) const;

signals:
    void editingChanged(bool editing);
    /// A new card list was published (after a drop, a delete or an add).
    void itemsChanged(const QList<GridItem*>& items);
    void addedItemsChanged(const QList<GridItem*>& items);
    /// The card list to store, after edit mode ended.
    void saved(const QList<GridItem*>& items);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void publish(const QList<GridItem*>& items);
    void refreshAdded();
    void refreshDeleteButtons();
    void placeDeleteButtons();
    void measure();
    void reset();
    void handleWill(int hovered);
    void glide(std::function<void()> then);
    void onGlide(double value);
    int itemAt(QPoint pointer) const;
    void save();
    void refreshWobble();
    void onShake(double value);
    QPixmap picture(GridItem* item) const;
    void autoScroll();
    void follow();
    void leave(GridItem* item);
    void makeGhosts();
    void dropGhosts();

    Grid* m_grid;
    QWidget* m_shield = nullptr;  // takes the pointer in edit mode, so cards do not
    CardGhost* m_placeholder = nullptr;  // made for a drag or a delete
    CardGhost* m_ghost = nullptr;
    QList<GridItem*> m_items;
    QList<GridItem*> m_added;
    AddedItemsBuilder m_addedBuilder;
    int m_crossCount;
    bool m_editing = false;
    QHash<GridItem*, IconButton*> m_deleteButtons;

    // The gesture.
    QList<int> m_indexes;
    QList<QSizeF> m_sizes;
    QList<QPointF> m_offsets;
    QSizeF m_containerSize;
    int m_dragIndex = -1;
    int m_targetIndex = -1;
    QPointF m_targetOffset;
    QPoint m_grab;
    QPoint m_pressAt;
    GridItem* m_pressed = nullptr;
    int m_hovered = -1;  // the card under the pointer
    int m_willIndex = -1;  // the card the pending reorder moves the dragged card to
    QHash<int, QPointF> m_glideFrom;
    QHash<int, QPointF> m_glideTo;
    ValueAnimation* m_glide;
    ValueAnimation* m_drop;
    ValueAnimation* m_vanish;
    QTimer m_reorder;
    ValueAnimation* m_shake;
    QHash<GridItem*, double> m_wobbleAmplitude;  // each card swings a little differently
    QPointer<QAbstractScrollArea> m_scroller;  // scrolled while a dragged card touches its edge
    QTimer m_scrollStep;
    QPoint m_pointer;  // the drag's pointer on the screen, which stays put while the view scrolls
    QRect m_dragRect;  // the dragged card's area on the screen; only its height follows the pointer
    bool m_dropping = false;
    bool m_deleting = false;
    bool m_saveAfterDrop = false;
};

}  // namespace veskar
