/*
 * Shows cards in a grid and, in edit mode, lets them be dragged, deleted and added. A shield
 * widget over the grid takes the mouse, and eventFilter() turns its events into startDrag(),
 * dragTo() and endDrag(). During a gesture m_items keeps its order, m_indexes holds the planned
 * one and animations merely move the cards. Only at the end do the grid and the list change
 * together, after which publish() refreshes what depends on the list and tells the listeners.
 * reset() and measure() set up the indices, sizes and offsets that a gesture counts on.
 */
#include "widgets/SuperGrid.h"

#include "l10n/AppLocalizations.h"
#include "widgets/AddedItemsView.h"
#include "widgets/CardGhost.h"
#include "widgets/EditGridLayout.h"
#include "widgets/Grid.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/Navigator.h"
#include "widgets/ReleaseLater.h"
#include "widgets/Sheets.h"
#include "widgets/ValueAnimation.h"
#include "widgets/WobbleEffect.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace veskar {
namespace {

// Used both for the grid itself and for the places worked out in glide(); the two must match, or
// the cards would jump when the grid takes over at the end.
constexpr double spacing = 16;
constexpr int deleteBox = 24;
constexpr int deleteIcon = 20;
constexpr int deleteOverhang = 8;  // the delete button sticks out this far beyond the card
constexpr double wobbleAngle = 0.012;  // radians each way
constexpr int autoScrollSpeed = 40;  // pixels a step

// Makes the grid lay its items out again, undoing the moves of a gesture.
void relayout(Grid* grid)
{
    // The size has not changed, so resize() would send nothing; the event is made by hand. Sending
    // it, rather than posting it, has the cards laid out before the call returns.
    QResizeEvent again(grid->size(), grid->size());
    QCoreApplication::sendEvent(grid, &again);
}

}  // namespace

SuperGrid::SuperGrid(const QList<GridItem*>& children, int crossAxisCount, AddedItemsBuilder addedItemsBuilder,
    QWidget* parent)
    : Themed<QWidget>(parent), m_grid(new Grid(crossAxisCount, spacing, spacing)), m_items(children),
      m_addedBuilder(std::move(addedItemsBuilder)), m_crossCount(crossAxisCount),
      m_glide(new ValueAnimation(300, Easing::linear, this)), m_drop(new ValueAnimation(1000, Easing::linear, this)),
      m_vanish(new ValueAnimation(300, Easing::easeIn, this)), m_shake(new ValueAnimation(120, Easing::easeInOut, this))
{
    setObjectName(QStringLiteral("superGrid"));
    auto* layout = new QVBoxLayout(this);
    // Room above for the delete buttons that stick out of the cards' top corners at the line's
    // end; sideways they reach past the grid onto its parent, so the cards stay as wide as the
    // page's others.
    layout->setContentsMargins(0, deleteOverhang, 0, 0);
    layout->addWidget(m_grid);
    for (GridItem* item : std::as_const(m_items))
        m_grid->addItem(item);
    m_grid->installEventFilter(this);
    m_reorder.setSingleShot(true);
    // The index is read when the timer fires, so the card entered last counts, not the one that
    // first started the wait.
    connect(&m_reorder, &QTimer::timeout, this, [this] { handleWill(m_willIndex); });
    connect(m_glide, &ValueAnimation::valueChanged, this, &SuperGrid::onGlide);
    connect(m_shake, &ValueAnimation::valueChanged, this, &SuperGrid::onShake);
    connect(&m_scrollStep, &QTimer::timeout, this, &SuperGrid::autoScroll);
    // The theme's durations replace those given in the initialiser list.
    const ThemeTokens::Motion& motion = theme().tokens().motion;
    m_glide->setDuration(motion.medium);
    m_vanish->setDuration(motion.medium);
    m_drop->setDuration(motion.dropSpring);
    m_reorder.setInterval(motion.reorderDelay);
    m_shake->setDuration(motion.wobble);
    // One shot at a time: autoScroll() starts the timer again only while there is still something
    // to scroll.
    m_scrollStep.setSingleShot(true);
    m_scrollStep.setInterval(motion.autoScrollStep);
    refreshAdded();
}

void SuperGrid::setCrossAxisCount(int count)
{
    m_crossCount = count;
    m_grid->setCrossAxisCount(count);
}

void SuperGrid::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    // Set before the refreshes below, which all read it.
    m_editing = editing;
    refreshAdded();
    // The shield and the ghosts are edit mode's alone: made when it starts, given back after.
    if (editing) {
        m_shield = new QWidget(this);
        m_shield->setObjectName(QStringLiteral("editShield"));
        m_shield->installEventFilter(this);
        m_shield->setGeometry(m_grid->geometry());
        m_shield->show();
        // The shield lies over the cards, so a press starts a drag instead of working the card.
        // The delete buttons are raised after it and stay clickable.
        m_shield->raise();
    } else {
        releaseLater(m_shield);
    }
    refreshDeleteButtons();
    refreshWobble();
    emit editingChanged(editing);
    if (editing)
        return;
    // A card still springing into place is part of the list that is saved.
    if (m_dropping)
        m_saveAfterDrop = true;
    else
        QTimer::singleShot(theme().tokens().motion.saveDelay, this, &SuperGrid::save);
}

// Creates only what is missing, so both gestures can call it freely. The ghosts are hidden until a
// gesture has given them a picture and a place.
void SuperGrid::makeGhosts()
{
    if (!m_ghost) {
        m_ghost = new CardGhost(this);
        m_ghost->hide();
    }
    if (!m_placeholder) {
        m_placeholder = new CardGhost(this);
        m_placeholder->hide();
    }
}

// The pointers are cleared because makeGhosts() and onGlide() test them.
void SuperGrid::dropGhosts()
{
    delete m_ghost;
    delete m_placeholder;
    m_ghost = nullptr;
    m_placeholder = nullptr;
}

// Sends the list as it is when the delay has run out, not as it was when edit mode ended.
void SuperGrid::save()
{
    emit saved(m_items);
}

Route* SuperGrid::showAddModal()
{
    if (!m_editing)
        return nullptr;
    Navigator* navigator = Navigator::of(this);
    if (!navigator)
        return nullptr;
    Sheets::showSheet(this, new AddedItemsView(this), appLocalizations().add(), {true, 360});
    return navigator->topRoute();
}

// The common last step of adding, dropping and deleting. The list is set first because the
// refreshes read it, and the signal goes last, when buttons and wobble already fit the new list.
void SuperGrid::publish(const QList<GridItem*>& items)
{
    m_items = items;
    refreshAdded();
    refreshDeleteButtons();
    refreshWobble();
    emit itemsChanged(m_items);
}

void SuperGrid::refreshAdded()
{
    // Only the "Add" sheet of edit mode shows the cards left to add; until then they are not built.
    m_added = m_editing && m_addedBuilder ? m_addedBuilder(m_items) : QList<GridItem*>();
    // Sent on leaving edit mode too, then with an empty list.
    emit addedItemsChanged(m_added);
}

void SuperGrid::addItem(GridItem* item)
{
    // A null card or one already in the list is ignored, so no card can stand in the list twice
    // through this call.
    if (!item || m_items.contains(item))
        return;
    m_grid->addItem(item);
    // Qt keeps a widget hidden when it is put into a parent that is already on screen, so the card
    // has to be shown explicitly.
    item->show();
    publish(m_items + QList<GridItem*>{item});
}

SuperGrid::~SuperGrid()
{
    // Buttons on the parent would outlive the grid.
    for (IconButton* button : std::as_const(m_deleteButtons)) {
        if (button->parentWidget() != this)
            delete button;
    }
}

// Buttons that lie on the parent do not move, appear or vanish with this widget, so this handler
// and the two after it place them again.
void SuperGrid::moveEvent(QMoveEvent* event)
{
    Themed<QWidget>::moveEvent(event);
    placeDeleteButtons();
}

void SuperGrid::showEvent(QShowEvent* event)
{
    Themed<QWidget>::showEvent(event);
    placeDeleteButtons();
}

void SuperGrid::hideEvent(QHideEvent* event)
{
    Themed<QWidget>::hideEvent(event);
    placeDeleteButtons();
}

// Runs in two passes: first it drops the buttons of cards that have left the list, or all of them
// outside edit mode; then it makes those still missing. Buttons that stay are reused.
void SuperGrid::refreshDeleteButtons()
{
    for (auto it = m_deleteButtons.begin(); it != m_deleteButtons.end();) {
        if (!m_editing || !m_items.contains(it.key())) {
            it.value()->deleteLater();
            // erase() returns the next entry, so the iterator is advanced by hand only in the
            // other branch.
            it = m_deleteButtons.erase(it);
        } else {
            ++it;
        }
    }
    if (m_editing) {
        for (GridItem* item : std::as_const(m_items)) {
            if (m_deleteButtons.contains(item))
                continue;
            // Qt clips a child to its parent's rectangle, so the button lies on the grid's parent
            // to stick out sideways. Without a parent it goes on this widget.
            auto* button = new IconButton(QStringLiteral("close"), parentWidget() ? parentWidget() : this);
            button->setObjectName(QStringLiteral("deleteCardButton"));
            button->setToolTipText([] { return appLocalizations().delete_(); });
            button->setFilled(true);
            button->setBoxSize(deleteBox);
            button->setIconSize(deleteIcon);
            connect(button, &IconButton::clicked, this, [this, item] { deleteItem(item); });
            // The grid lays its cards out after it hears of its own resize: the buttons
            // follow the cards themselves.
            item->installEventFilter(this);
            m_deleteButtons.insert(item, button);
        }
    }
    placeDeleteButtons();
}

void SuperGrid::placeDeleteButtons()
{
    for (auto it = m_deleteButtons.cbegin(); it != m_deleteButtons.cend(); ++it) {
        GridItem* item = it.key();
        QWidget* host = it.value()->parentWidget();
        // A card's position counts from the grid, so it is converted to the widget the button lies
        // on.
        const QRect r(m_grid->mapTo(host, item->pos()), item->size());
        // At the card's top corner at the line's end.
        const int x = isRightToLeft() ? r.left() - deleteOverhang : r.right() + 1 + deleteOverhang - deleteBox;
        // For a card from x 100 to 300, read left to right, x is 284 and the button ends at 308, 8
        // beyond the card. Read right to left, it starts at 92, 8 before the card's left edge.
        it.value()->setGeometry(x, r.top() - deleteOverhang, deleteBox, deleteBox);
        const bool dragged = m_dragIndex >= 0 && m_items.value(m_dragIndex) == item;
        // A button inside this widget hides along with it; one on the parent does not, so the
        // widget's own hidden state is asked.
        const bool gridShown = host == this || !isHidden();
        // isVisibleTo() ignores whether the grid itself is on screen and asks only whether the
        // card was hidden, as it is during a deletion.
        it.value()->setVisible(m_editing && gridShown && item->isVisibleTo(m_grid) && !dragged);
        it.value()->raise();
    }
}

// Null for a card outside the list, and also for one that carries another kind of effect or none.
WobbleEffect* SuperGrid::wobble(GridItem* item) const
{
    return m_items.contains(item) ? qobject_cast<WobbleEffect*>(item->graphicsEffect()) : nullptr;
}

// The card being dragged stays still, as its ghost is shown in its stead; the others wobble while
// edit mode lasts.
void SuperGrid::refreshWobble()
{
    const GridItem* dragged = isDragging() ? m_items.value(m_dragIndex) : nullptr;
    for (GridItem* item : std::as_const(m_items)) {
        const bool wobbling = m_editing && item != dragged;
        auto* effect = qobject_cast<WobbleEffect*>(item->graphicsEffect());
        // A widget holds one graphics effect, and setting another deletes the first, so a card
        // that already has its own is left without a wobble.
        if (wobbling && !item->graphicsEffect()) {
            // A random share from 0.7 to 1 keeps the cards from swinging equally far.
            m_wobbleAmplitude.insert(item, 0.7 + 0.3 * QRandomGenerator::global()->generateDouble());
            item->setGraphicsEffect(new WobbleEffect(item));
        } else if (!wobbling && effect) {
            leave(item);
        }
    }
    // A running shake is left alone, so a change to the list does not make the whole grid start
    // its swing again.
    if (!m_editing)
        m_shake->stop();
    else if (!m_shake->isRunning())
        m_shake->repeatBackAndForth();
    // Gives new effects their angle now instead of at the next step of the animation.
    onShake(m_shake->value());
}

// Maps 0 to 1 onto the full swing: 0 gives -0.012, 0.5 gives 0 and 1 gives 0.012. A card with a
// share of 0.8 thus reaches 0.0096 at the end.
void SuperGrid::onShake(double value)
{
    const double angle = -wobbleAngle + 2 * wobbleAngle * value;
    for (auto it = m_wobbleAmplitude.cbegin(); it != m_wobbleAmplitude.cend(); ++it) {
        if (auto* effect = qobject_cast<WobbleEffect*>(it.key()->graphicsEffect()))
            effect->setAngle(angle * it.value());
    }
}

void SuperGrid::leave(GridItem* item)
{
    // The owner gets its card back as it gave it, without the wobble.
    if (qobject_cast<WobbleEffect*>(item->graphicsEffect()))
        item->setGraphicsEffect(nullptr);
    // Removed whatever effect the card has, so onShake() no longer visits it.
    m_wobbleAmplitude.remove(item);
}

// The effect is switched off for the grab, so the ghost shows the card upright, and then put back
// to the state it was in.
QPixmap SuperGrid::picture(GridItem* item) const
{
    QGraphicsEffect* effect = item->graphicsEffect();
    const bool enabled = effect && effect->isEnabled();
    if (effect)
        effect->setEnabled(false);
    const QPixmap pixmap = item->grab();
    if (effect)
        effect->setEnabled(enabled);
    return pixmap;
}

// Notes sizes and positions by index in m_items. They are the fixed base of a gesture: glide() and
// onGlide() express each move as a shift from these offsets, so they must not be taken again while
// cards are under way.
void SuperGrid::measure()
{
    m_sizes.clear();
    m_offsets.clear();
    for (const GridItem* item : std::as_const(m_items)) {
        m_sizes.append(item->size());
        m_offsets.append(item->pos());
    }
    m_containerSize = m_grid->size();
}

void SuperGrid::reset()
{
    // The glides are forgotten first: winding the animation back must not move the cards
    // back to where the gesture started.
    m_glideFrom.clear();
    m_glideTo.clear();
    m_glide->stop();
    m_glide->setProgress(0);
    // Place p holds card p again. One index is made for each card in m_items, so after a removal
    // the list has to be updated before this runs.
    m_indexes.clear();
    for (int i = 0; i < m_items.size(); ++i)
        m_indexes.append(i);
    m_dragIndex = -1;
    m_targetIndex = -1;
    m_targetOffset = {};
    m_hovered = -1;
    m_willIndex = -1;
    m_pressed = nullptr;
    m_scrollStep.stop();
}

void SuperGrid::startDrag(GridItem* item, QPoint pointer)
{
    if (!m_editing || isBusy() || isDragging())
        return;
    const int i = static_cast<int>(m_items.indexOf(item));
    if (i < 0)
        return;
    // reset() comes first because it clears the very fields that are filled in below.
    reset();
    measure();
    m_dragIndex = i;
    m_targetIndex = i;
    m_targetOffset = m_offsets.at(i);
    // Remembers where within the card it was gripped, so the ghost keeps that point under the
    // pointer.
    m_grab = pointer - item->pos();
    const QRect area(m_grid->mapTo(this, item->pos()), item->size());
    m_pointer = m_grid->mapToGlobal(pointer);
    // Kept in screen coordinates, because the grid itself slides when the page scrolls.
    m_dragRect = QRect(mapToGlobal(area.topLeft()), area.size());
    // The nearest scroll area around the grid is the one to scroll; when there is none,
    // autoScroll() does nothing.
    m_scroller = nullptr;
    for (QWidget* w = parentWidget(); w && !m_scroller; w = w->parentWidget())
        m_scroller = qobject_cast<QAbstractScrollArea*>(w);
    makeGhosts();
    m_ghost->setPicture(picture(item));
    m_ghost->setRaised(true);
    m_ghost->setFade(1, 1);
    m_ghost->setGeometry(area);
    QPixmap fill(1, 1);
    QColor placeholder = theme().colorScheme().secondaryContainer;
    placeholder.setAlphaF(0.3f);
    fill.fill(placeholder);
    m_placeholder->setPicture(fill);
    m_placeholder->setGeometry(area);
    m_placeholder->show();
    item->hide();
    // Newly made ghosts lie on top of the shield, so it is raised again. The ghost then goes above
    // it for drawing; Qt keeps sending the mouse to the shield, where the button was pressed,
    // until the release.
    if (m_shield)
        m_shield->raise();
    m_ghost->show();
    m_ghost->raise();
    // Now that the drag index is set, this takes the wobble off the dragged card, and the next
    // call hides its delete button.
    refreshWobble();
    placeDeleteButtons();
}

// Hidden cards count as well, so the gap left by the dragged card answers with that card's own
// index. Between cards the result is -1.
int SuperGrid::itemAt(QPoint pointer) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->geometry().contains(pointer))
            return i;
    }
    return -1;
}

void SuperGrid::dragTo(QPoint pointer)
{
    if (!isDragging() || m_dropping)
        return;
    const QPoint global = m_grid->mapToGlobal(pointer);
    // Only the vertical movement is tracked, as autoScroll() reads just the top and bottom edges.
    // A pointer that goes from 500 to 520 on the screen shifts the rectangle by 20.
    m_dragRect.translate(0, global.y() - m_pointer.y());
    m_pointer = global;
    follow();
    autoScroll();
}

// Works from the stored screen position, so it serves both a moved pointer and a page that
// scrolled beneath a resting one.
void SuperGrid::follow()
{
    const QPoint pointer = m_grid->mapFromGlobal(m_pointer);
    m_ghost->move(m_grid->mapTo(this, pointer - m_grab));
    const int hovered = itemAt(pointer);
    // Movement within the same card must not restart the timer, or the wait would not end while
    // the pointer trembles.
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // Going into a gap leaves a running wait alone, so the card entered last still counts.
    if (hovered < 0)
        return;
    // Entering a card (re)starts the wait; the reorder happens once the drag rests there.
    m_willIndex = hovered;
    m_reorder.start();
}

// Called on each move and by its own timer. Stopping the timer first keeps the two from adding up
// to extra steps. The scrolling ends when the dragged card is back within the view or the bar has
// reached its end.
void SuperGrid::autoScroll()
{
    m_scrollStep.stop();
    if (!isDragging() || m_dropping || !m_scroller)
        return;
    QScrollBar* bar = m_scroller->verticalScrollBar();
    const QWidget* viewport = m_scroller->viewport();
    const QRect view(viewport->mapToGlobal(QPoint()), viewport->size());
    int step = 0;
    if (m_dragRect.top() < view.top() && bar->value() > bar->minimum())
        step = -autoScrollSpeed;
    else if (m_dragRect.bottom() > view.bottom() && bar->value() < bar->maximum())
        step = autoScrollSpeed;
    if (step == 0)
        return;
    // The pointer stays where it is while the cards pass under it.
    bar->setValue(bar->value() + step);
    // Other cards now lie under the pointer, so the ghost's place and the hovered card are worked
    // out again.
    follow();
    m_scrollStep.start();
}

void SuperGrid::handleWill(int hovered)
{
    if (m_dragIndex < 0 || m_dragIndex > m_offsets.size() - 1)
        return;
    // The hovered number names a card, while q is the place it holds in the planned order. With
    // the order 1, 2, 0, 3, resting on card 1 gives place 0. Resting on the dragged card's own gap
    // gives the target place, and nothing changes.
    const int q = static_cast<int>(m_indexes.indexOf(hovered));
    if (q < 0 || q == m_targetIndex)
        return;
    m_indexes = EditGridLayout::reordered(m_indexes, m_targetIndex, q);
    m_targetIndex = q;
    glide(nullptr);
}

// Computes the places for the planned order and animates the cards from where they are to there.
// The given function runs once when this glide finishes; a newer glide cancels it.
void SuperGrid::glide(std::function<void()> then)
{
    QList<QSizeF> sizes;
    for (int c : std::as_const(m_indexes))
        sizes.append(m_sizes.at(c));
    QList<QPointF> next = EditGridLayout::place(sizes, m_containerSize, spacing);
    // The places run from the line's start, as the grid lays the cards out.
    if (m_grid->isRightToLeft()) {
        for (int p = 0; p < next.size(); ++p) {
            // Mirrors the place: in a container 500 wide, a card of width 150 at 0 goes to 350.
            next[p].setX(m_containerSize.width() - next.at(p).x() - sizes.at(p).width());
        }
    }
    m_glideFrom.clear();
    m_glideTo.clear();
    for (int p = 0; p < m_indexes.size(); ++p) {
        const int c = m_indexes.at(p);
        // A reorder that interrupts a glide goes on from where each card is.
        m_glideFrom.insert(c, QPointF(m_items.at(c)->pos()) - m_offsets.at(c));
        // The maps are keyed by card, not by place, since the card's base offset and widget are
        // looked up with the same number.
        m_glideTo.insert(c, next.at(p) - m_offsets.at(c));
    }
    if (m_targetIndex >= 0)
        m_targetOffset = next.at(m_targetIndex);
    m_glide->stop();
    // The new shifts are already stored, so winding back to 0 leaves each card where it stands
    // now.
    m_glide->setProgress(0);
    // Drops the follow-up of an earlier glide, which would otherwise run at the end of this one.
    disconnect(m_glide, &ValueAnimation::finished, this, nullptr);
    if (then)
        connect(m_glide, &ValueAnimation::finished, this, then, Qt::SingleShotConnection);
    m_glide->forward();
}

void SuperGrid::onGlide(double value)
{
    for (auto it = m_glideTo.cbegin(); it != m_glideTo.cend(); ++it) {
        const QPointF from = m_glideFrom.value(it.key());
        // With an offset of 100, a start shift of 20 and a target shift of 60, the card is at 140
        // halfway.
        const QPointF at = m_offsets.at(it.key()) + from + (it.value() - from) * value;
        m_items.at(it.key())->move(at.toPoint());
    }
    // The dragged card is hidden but still glides, and the placeholder marks its slot by following
    // it.
    if (isDragging() && m_placeholder)
        m_placeholder->setGeometry(QRect(m_grid->mapTo(this, m_items.at(m_dragIndex)->pos()), m_placeholder->size()));
    placeDeleteButtons();
}

void SuperGrid::endDrag()
{
    // A reorder or scroll step still waiting must not change the target once the drop has begun.
    m_reorder.stop();
    m_scrollStep.stop();
    if (!isDragging() || m_dropping)
        return;
    m_dropping = true;
    const QPointF from = m_grid->mapFrom(this, m_ghost->pos());
    const QPointF to = m_targetOffset;
    // Each drop connects functions with its own start and end points, so those of an earlier one
    // are removed first.
    disconnect(m_drop, nullptr, this, nullptr);
    connect(m_drop, &ValueAnimation::valueChanged, this, [this, from, to] {
        // The spring is a function of time in seconds: a quarter of a duration of 1000 gives 0.25.
        // With a duration of 0 the ghost goes straight to its target.
        const double seconds = m_drop->progress() * m_drop->duration() / 1000.0;
        const double v = m_drop->duration() > 0 ? EditGridLayout::spring(seconds) : 1.0;
        m_ghost->move(m_grid->mapTo(this, (from + (to - from) * v).toPoint()));
    });
    connect(m_drop, &ValueAnimation::finished, this, [this] {
        disconnect(m_drop, nullptr, this, nullptr);
        m_dropping = false;
        dropGhosts();
        m_scrollStep.stop();
        // Taken now, because reset() below clears the index.
        GridItem* dragged = m_items.at(m_dragIndex);
        QList<GridItem*> next = m_items;
        // The list and the grid get the same move and so keep the same order: A, B, C with 0 moved
        // to 2 becomes B, C, A.
        next.move(m_dragIndex, m_targetIndex);
        m_grid->moveItem(m_dragIndex, m_targetIndex);
        relayout(m_grid);
        dragged->show();
        // The drag has to be over before publish(), so that the dropped card gets its wobble and
        // delete button back.
        reset();
        publish(next);
        if (m_saveAfterDrop) {
            m_saveAfterDrop = false;
            QTimer::singleShot(theme().tokens().motion.saveDelay, this, &SuperGrid::save);
        }
    });
    m_drop->setProgress(0);
    m_drop->forward();
}

// Runs in stages: the card is swapped for a ghost that fades out, the others glide together, and
// only then does the card leave the grid and the list. m_deleting stays set throughout.
void SuperGrid::deleteItem(GridItem* item)
{
    if (!m_editing || isBusy() || isDragging() || !m_items.contains(item))
        return;
    m_deleting = true;
    if (IconButton* button = m_deleteButtons.value(item))
        button->hide();
    makeGhosts();
    m_ghost->setPicture(picture(item));
    m_ghost->setRaised(false);
    m_ghost->setFade(1, 1);
    m_ghost->setGeometry(QRect(m_grid->mapTo(this, item->pos()), item->size()));
    m_ghost->show();
    m_ghost->raise();
    item->hide();
    disconnect(m_vanish, nullptr, this, nullptr);
    // The first argument goes from 1 to 0.4 and the second from 1 to 0; halfway they are 0.7 and
    // 0.5.
    connect(m_vanish, &ValueAnimation::valueChanged, this, [this](double v) { m_ghost->setFade(1 - 0.6 * v, 1 - v); });
    connect(m_vanish, &ValueAnimation::finished, this, [this, item] {
        disconnect(m_vanish, nullptr, this, nullptr);
        dropGhosts();
        reset();
        measure();
        // Without this index the remaining cards close the gap: deleting the second of three
        // leaves 0 and 2, and card 2 glides to the second place. m_items still holds the card, so
        // the indices stay valid.
        m_indexes.removeOne(static_cast<int>(m_items.indexOf(item)));
        glide([this, item] {
            QList<GridItem*> next = m_items;
            next.removeOne(item);
            leave(item);
            m_grid->takeItem(m_grid->indexOf(item));
            relayout(m_grid);
            m_deleting = false;
            // Must come before reset(), which makes one index for each card in the list.
            m_items = next;
            reset();
            publish(next);
        });
    });
    m_vanish->setProgress(0);
    m_vanish->forward();
}

// Watches the grid, the cards and the shield. Moves and resizes of the first two only bring the
// buttons and the shield back into place and are passed on; the shield's press, move and release
// are used up here.
bool SuperGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (m_shield)
            m_shield->setGeometry(m_grid->geometry());
        placeDeleteButtons();
    }
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        m_deleteButtons.contains(qobject_cast<GridItem*>(watched)))
        placeDeleteButtons();
    if (!m_shield || watched != m_shield)
        return Themed<QWidget>::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The shield has the grid's geometry, so its mouse positions can be used as grid positions
        // unchanged.
        const int i = e->button() == Qt::LeftButton ? itemAt(e->position().toPoint()) : -1;
        m_pressed = i >= 0 ? m_items.at(i) : nullptr;
        m_pressAt = e->position().toPoint();
        return true;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint at = e->position().toPoint();
        // A drag begins only after the system's drag distance, so a slightly unsteady click does
        // not lift a card. It starts from the point of the press, so the grip is right, and
        // dragTo() then catches up with the pointer.
        if (!isDragging() && m_pressed && (at - m_pressAt).manhattanLength() >= QApplication::startDragDistance())
            startDrag(m_pressed, m_pressAt);
        dragTo(at);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // After a click without a drag this only stops the timers.
        endDrag();
        m_pressed = nullptr;
        return true;
    default:
        break;
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

void SuperGrid::resizeEvent(QResizeEvent* event)
{
    Themed<QWidget>::resizeEvent(event);
    if (m_shield)
        m_shield->setGeometry(m_grid->geometry());
    placeDeleteButtons();
}

}  // namespace veskar
