#pragma once

#include <QList>
#include <QWidget>

namespace veskar {

class SelectableTile;

/// Holds tiles of which one is chosen (a plan's periods, the payment methods) and takes the
/// keyboard for them as one Tab stop: the arrows move the choice to the tile before or after in
/// reading order (left and right turned round in a right-to-left layout), and Space or Enter
/// choose the current tile, the chosen one or, while none is, the one the arrows last reached.
/// While the group has the focus its current tile shows the focus ring. A screen reader hears
/// the current tile as the group's description: the tile's texts, and "Selected" once chosen.
///
/// The tiles are the group's descendants in the order they were made; a screen may make them
/// anew after each choice, and a tile it has hidden to delete it later is no longer counted.
class SelectableTileGroup : public QWidget {
    Q_OBJECT
public:
    explicit SelectableTileGroup(QWidget* parent = nullptr);

    /// The group that `tile` stands in, if any.
    static SelectableTileGroup* of(const QWidget* tile);

    /// Its tiles in reading order.
    QList<SelectableTile*> tiles() const;
    /// The tile Space and Enter choose, and the arrows start from; null without a tappable tile.
    SelectableTile* current() const;
    /// Whether `tile` shows the focus ring: the group has the focus and `tile` is its current one.
    bool showsFocusOn(const SelectableTile* tile) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    /// Takes the focus only while it holds a tile that can be chosen.
    void followTiles();
    /// Moves the choice `step` tiles along the reading order, skipping those that cannot be
    /// chosen; whether it moved.
    bool moveChoice(int step);
    void showTile(SelectableTile* tile);
    void repaintTiles();
    /// The current tile as a screen reader is told it.
    QString currentTileText() const;
    void updateAccessibleDescription();

    // Where the arrows last went while nothing was chosen, as a place in the reading order: the
    // tiles may have been made anew since.
    int m_place = 0;
};

}  // namespace veskar
