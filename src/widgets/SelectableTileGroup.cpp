/*
 * Gives a set of tiles one shared keyboard focus and moves the choice among them. Key presses find
 * the current tile, call its choose(), then repaint the tiles and refresh the accessible
 * description. The tiles are looked up anew for every step and no pointer to them is kept, since
 * choosing may replace them; what lasts between calls is m_place, an index. Child events switch
 * the focus policy on or off as tappable tiles come and go.
 */
#include "widgets/SelectableTileGroup.h"

#include "l10n/AppLocalizations.h"
#include "widgets/AccessibleControls.h"
#include "widgets/SelectableTile.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QScrollArea>

#include <algorithm>

namespace veskar {

namespace {

// A tile the screen has hidden on its way out, to be deleted once the tap that replaced it is
// over.
bool leaving(const QWidget* tile)
{
    // A tile that was never shown counts as hidden too; the attribute is set once show() or hide()
    // has been called, so a newly made tile is not mistaken for a leaving one.
    return tile->isHidden() && tile->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

}  // namespace

SelectableTileGroup::SelectableTileGroup(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

SelectableTileGroup* SelectableTileGroup::of(const QWidget* tile)
{
    for (QWidget* up = tile ? tile->parentWidget() : nullptr; up; up = up->parentWidget()) {
        if (auto* group = qobject_cast<SelectableTileGroup*>(up)) {
            return group;
        }
    }
    return nullptr;
}

QList<SelectableTile*> SelectableTileGroup::tiles() const
{
    QList<SelectableTile*> shown;
    // The search goes through all levels below the group. Its order is that of the child lists,
    // which raise() and lower() change, so restacking tiles would also change where the arrows go.
    for (SelectableTile* tile : findChildren<SelectableTile*>()) {
        if (!leaving(tile)) {
            shown.append(tile);
        }
    }
    return shown;
}

// A chosen tile wins even if it is not tappable. Otherwise it is the first tappable tile from
// m_place on, or failing that the first one before it: with m_place 1 of three tiles and tile 1
// not tappable, tile 2 is taken, and if that is not tappable either, tile 0.
SelectableTile* SelectableTileGroup::current() const
{
    const QList<SelectableTile*> all = tiles();
    for (SelectableTile* tile : all) {
        if (tile->isSelected()) {
            return tile;
        }
    }
    SelectableTile* first = nullptr;
    for (qsizetype i = 0; i < all.size(); ++i) {
        SelectableTile* tile = all.at(i);
        if (!tile->isTappable()) {
            continue;
        }
        if (i >= m_place) {
            return tile;
        }
        if (!first) {
            first = tile;
        }
    }
    return first;
}

bool SelectableTileGroup::showsFocusOn(const SelectableTile* tile) const
{
    return hasFocus() && tile && current() == tile;
}

bool SelectableTileGroup::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    // ChildAdded can arrive while the child is still being constructed and not yet recognisable as
    // a tile; ChildPolished follows later, when it is.
    if (type == QEvent::ChildAdded || type == QEvent::ChildRemoved || type == QEvent::ChildPolished) {
        followTiles();
    }
    return QWidget::event(event);
}

void SelectableTileGroup::followTiles()
{
    const QList<SelectableTile*> all = tiles();
    const bool any = std::any_of(all.begin(), all.end(), [](const SelectableTile* t) { return t->isTappable(); });
    setFocusPolicy(any ? Qt::StrongFocus : Qt::NoFocus);
    // Both branches refresh the description, as repaintTiles() ends with it.
    if (hasFocus()) {
        repaintTiles();
    } else {
        updateAccessibleDescription();
    }
}

void SelectableTileGroup::keyPressEvent(QKeyEvent* event)
{
    // Arrows and Enter on the keypad carry KeypadModifier, so it is let through; with Ctrl, Shift
    // or Alt held the key is left to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // In a right-to-left layout this is -1, so Left calls moveChoice(1) and goes to the next tile.
    const int forward = isRightToLeft() ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        moveChoice(-forward);
        break;
    case Qt::Key_Right:
        moveChoice(forward);
        break;
    case Qt::Key_Up:
        moveChoice(-1);
        break;
    case Qt::Key_Down:
        moveChoice(1);
        break;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (SelectableTile* tile = current(); tile && !tile->isSelected()) {
            tile->choose();
            repaintTiles();
        }
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // An arrow at either end of the tiles stays with them rather than scrolling the page.
    event->accept();
}

bool SelectableTileGroup::moveChoice(int step)
{
    const QList<SelectableTile*> all = tiles();
    SelectableTile* from = current();
    if (!from) {
        return false;
    }
    // There is no wrapping: from tile 0 a step of -1 starts at -1 and ends the loop at once. From
    // tile 0 a step of 1 passes over an untappable tile 1 to tile 2.
    for (qsizetype i = all.indexOf(from) + step; i >= 0 && i < all.size(); i += step) {
        SelectableTile* tile = all.at(i);
        if (!tile->isTappable()) {
            continue;
        }
        // Stored and scrolled to before choose(), whose callback may hide this tile and make
        // others; the index still fits the new ones.
        m_place = int(i);
        showTile(tile);
        tile->choose();
        repaintTiles();
        return true;
    }
    return false;
}

void SelectableTileGroup::showTile(SelectableTile* tile)
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(tile);
            return;
        }
    }
}

void SelectableTileGroup::repaintTiles()
{
    for (SelectableTile* tile : tiles()) {
        tile->update();
    }
    updateAccessibleDescription();
}

QString SelectableTileGroup::currentTileText() const
{
    const SelectableTile* tile = current();
    if (!tile) {
        return {};
    }
    // Named as the tile itself is, from what it shows.
    QStringList parts;
    if (const QString name = AccessibleControls::nameOf(tile); !name.isEmpty()) {
        parts << name;
    }
    if (tile->isSelected()) {
        parts << appLocalizations().lookupKey(QStringLiteral("selected"));
    }
    return parts.join(QStringLiteral(", "));
}

void SelectableTileGroup::updateAccessibleDescription()
{
    // Setting it tells a screen reader of the change, as the arrows move the choice.
    const QString description = currentTileText();
    if (accessibleDescription() != description) {
        setAccessibleDescription(description);
    }
}

void SelectableTileGroup::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // A press on a tile gives the focus too; the tile under the pointer stays where it is.
    if (SelectableTile* tile = current(); tile && event->reason() != Qt::MouseFocusReason) {
        showTile(tile);
    }
    repaintTiles();
}

void SelectableTileGroup::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // The focus is already gone here, so showsFocusOn() is false and this repaint removes the
    // ring.
    repaintTiles();
}

}  // namespace veskar
