/*
 * Lets the user drag rows by their handles into a new order, kept here until the confirm button
 * hands it over as the route's result. The profiles, cards and handles are parallel lists: one
 * index means the same row in all three. Mouse events on the handles arrive in eventFilter() and
 * lead to startDrag(), then moveDrag(), then endDrag(). During a drag only the layout order
 * changes, so m_dragFrom stays a valid index; the three lists follow at the end.
 */
#include "pages/profiles/ReorderProfiles.h"

#include "l10n/AppLocalizations.h"
#include "pages/profiles/ProfilesRules.h"
#include "widgets/CardGhost.h"
#include "widgets/CommonCard.h"
#include "widgets/Easing.h"
#include "widgets/IconView.h"
#include "widgets/ListItem.h"
#include "widgets/Route.h"
#include "widgets/ScrollColumn.h"
#include "widgets/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace veskar {

namespace {
// The dragged card grows to this size while it is lifted.
constexpr double kLiftedScale = 1.02;
// The dragged card's inner margins at the sides: room where the handle stood on the right.
constexpr int kDraggedLeft = 16;
constexpr int kDraggedRight = 44;
}  // namespace

ReorderProfiles::ReorderProfiles(const QList<Profile>& profiles, QWidget* parent)
    : Themed<QWidget>(parent), m_profiles(profiles), m_column(new QWidget), m_rows(new QVBoxLayout(m_column)),
      m_ghost(new CardGhost(m_column))
{
    setObjectName(QStringLiteral("reorderProfiles"));
    const ThemeTokens& tokens = theme().tokens();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_column->setObjectName(QStringLiteral("reorderRows"));
    m_rows->setContentsMargins(tokens.spacing.m, tokens.spacing.xs, tokens.spacing.m, tokens.spacing.xs);
    m_rows->setSpacing(tokens.spacing.s);
    // The stretch stays last, as rows are inserted in front of it, and it keeps a short list at
    // the top.
    m_rows->addStretch(1);
    m_scroll = new ScrollColumn(m_column);
    m_scroll->setObjectName(QStringLiteral("reorderList"));
    column->addWidget(m_scroll, 1);
    auto* confirm = new QPushButton(appLocalizations().confirm());
    confirm->setObjectName(QStringLiteral("reorderConfirm"));
    auto* buttonRow = new QVBoxLayout;
    buttonRow->setContentsMargins(tokens.spacing.xl, tokens.spacing.l, tokens.spacing.xl, tokens.spacing.l);
    buttonRow->addWidget(confirm);
    column->addLayout(buttonRow);
    connect(confirm, &QPushButton::clicked, this, [this] {
        if (Route* route = Route::of(this)) {
            // ProfilesPage::showReorder() waits for this value and converts it back to the same
            // list type, so the two types have to agree.
            route->close(QVariant::fromValue(m_profiles));
        }
    });
    rebuild();
}

QWidget* ReorderProfiles::handle(int row) const
{
    return row >= 0 && row < m_handles.size() ? m_handles.at(row) : nullptr;
}

// Indexes are as in ProfilesRules::dropped(): `to` counts with the moved row still in the list.
// Unlike endDrag(), this builds all rows anew.
void ReorderProfiles::drop(int from, int to)
{
    m_profiles = ProfilesRules::dropped(m_profiles, from, to);
    rebuild();
}

// Replaces all rows with new ones made from m_profiles, filling cards and handles in the same
// order so that their indexes agree.
void ReorderProfiles::rebuild()
{
    for (CommonCard* card : std::as_const(m_cards)) {
        m_rows->removeWidget(card);
        card->hide();
        // Later: a drop arrives in the middle of one of these rows' own events.
        card->deleteLater();
    }
    m_cards.clear();
    m_handles.clear();
    for (const Profile& profile : std::as_const(m_profiles)) {
        auto* row = new ListItem(ProfilesRules::displayName(profile));
        auto* handle = new IconView(QStringLiteral("drag-handle"));
        handle->setObjectName(QStringLiteral("dragHandle"));
        // Rows are dragged by their handle only; the rest of the row lets the list scroll.
        handle->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        handle->setCursor(Qt::OpenHandCursor);
        // The filter finds a row by looking its handle up in m_handles, so old handles waiting for
        // deletion are no longer answered.
        handle->installEventFilter(this);
        row->setTrailing(handle);
        auto* card = new CommonCard(row);
        card->setObjectName(QStringLiteral("reorderRow"));
        card->setProperty("profileId", profile.id);
        card->setType(CommonCardType::filled);
        card->setPressable(false);
        // The number of cards so far is the next free place, just before the stretch.
        m_rows->insertWidget(static_cast<int>(m_cards.size()), card);
        m_cards.append(card);
        m_handles.append(handle);
    }
    // The new cards are stacked above their older siblings, so the ghost has to be brought to the
    // front again.
    m_ghost->raise();
}

bool ReorderProfiles::eventFilter(QObject* watched, QEvent* event)
{
    const int row = static_cast<int>(m_handles.indexOf(qobject_cast<QWidget*>(watched)));
    if (row < 0) {
        return Themed<QWidget>::eventFilter(watched, event);
    }
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) {
        return Themed<QWidget>::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);
    // All drag positions are in the column's coordinates: the handle moves with its card during
    // the drag, so its own coordinates would shift under the pointer.
    const QPoint at = m_handles.at(row)->mapTo(m_column, mouse->position().toPoint());
    // A second press during a drag is swallowed without starting another one.
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton && m_dragFrom < 0) {
        startDrag(row, at);
    } else if (type == QEvent::MouseMove && m_dragFrom >= 0) {
        moveDrag(at);
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && m_dragFrom >= 0) {
        // The release may be at a place no move event reported, so the landing is worked out once
        // more before the drag ends.
        moveDrag(at);
        endDrag();
    }
    return true;
}

void ReorderProfiles::startDrag(int row, QPoint at)
{
    CommonCard* card = m_cards.at(row);
    m_dragFrom = row;
    m_landing = row;
    // The distance from the card's top to the pointer; moveDrag() subtracts it so that the ghost
    // does not jump to the pointer.
    m_grabOffset = at.y() - card->y();
    // The lifted card's picture: the same card without its handle.
    {
        auto* title = new ListItem(ProfilesRules::displayName(m_profiles.at(row)));
        QMargins padding = title->padding();
        padding.setLeft(kDraggedLeft);
        padding.setRight(kDraggedRight);
        title->setPadding(padding);
        CommonCard picture(title);
        picture.setType(CommonCardType::filled);
        picture.setPressable(false);
        picture.resize(card->size());
        m_ghost->setPicture(picture.grab());
    }
    m_ghost->setGeometry(card->geometry());
    m_ghost->setRaised(true);
    m_ghost->setFade(1, 1);
    m_ghost->show();
    m_ghost->raise();
    // The card keeps its place (and its handle the pointer) but shows as the gap it leaves.
    auto* gap = new QGraphicsOpacityEffect(card);
    // Transparent instead of hidden: a hidden widget gives up its place in the layout and the
    // mouse grab that brings the later events.
    gap->setOpacity(0);
    card->setGraphicsEffect(gap);
    m_handles.at(row)->setCursor(Qt::ClosedHandCursor);
    auto* lift = new QVariantAnimation(this);
    lift->setDuration(theme().tokens().motion.fast);
    lift->setEasingCurve(Easing::curve(Easing::easeInOut));
    lift->setStartValue(1.0);
    lift->setEndValue(kLiftedScale);
    connect(lift, &QVariantAnimation::valueChanged, m_ghost,
        [ghost = m_ghost](const QVariant& scale) { ghost->setFade(scale.toDouble(), 1); });
    m_lift = lift;
    // The animation deletes itself when it has run out or when endDrag() stops it early.
    lift->start(QAbstractAnimation::DeleteWhenStopped);
}

// Counts the other cards whose centre lies above y, which gives an index in the list without the
// dragged card. With the others centred at 25, 85 and 145, a y of 100 gives 2. The result runs
// from 0 to the number of other cards.
int ReorderProfiles::landingIndex(int y) const
{
    int index = 0;
    for (int i = 0; i < m_cards.size(); ++i) {
        if (i != m_dragFrom && m_cards.at(i)->geometry().center().y() < y) {
            ++index;
        }
    }
    return index;
}

void ReorderProfiles::moveDrag(QPoint at)
{
    // The ghost stays inside the column; the inner max keeps the upper bound from falling below 0,
    // which clamp() does not allow.
    const int top = std::clamp(at.y() - m_grabOffset, 0, std::max(0, m_column->height() - m_ghost->height()));
    m_ghost->move(m_ghost->x(), top);
    // The ghost's middle decides, not the pointer, so it makes no difference where on the handle
    // the card was grabbed.
    const int landing = landingIndex(top + m_ghost->height() / 2);
    if (landing != m_landing) {
        // The gap moves to where the card would land; the others make room.
        m_landing = landing;
        CommonCard* card = m_cards.at(m_dragFrom);
        // Removed first, so that `landing`, which leaves this card out, is the right place to
        // insert at.
        m_rows->removeWidget(card);
        m_rows->insertWidget(landing, card);
        // Lays the rows out now, so the next landingIndex() reads the new positions instead of the
        // old ones.
        m_rows->activate();
    }
    // At the list's edges the list scrolls on with the pointer.
    if (QScrollBar* bar = m_scroll->scrollBar()) {
        const int y = m_column->mapTo(m_scroll, at).y();
        const int edge = theme().tokens().sizes.listRow / 2;
        if (y < edge) {
            // The step grows with the depth into the edge zone: with an edge of 28, a pointer at 8
            // scrolls back by 20.
            bar->setValue(bar->value() - (edge - y));
        } else if (y > m_scroll->height() - edge) {
            bar->setValue(bar->value() + (y - (m_scroll->height() - edge)));
        }
    }
}

void ReorderProfiles::endDrag()
{
    // Copied before the reset, which marks the drag as over for eventFilter().
    const int from = m_dragFrom;
    const int landing = m_landing;
    m_dragFrom = -1;
    m_landing = -1;
    if (m_lift) {
        m_lift->stop();
    }
    m_ghost->hide();
    CommonCard* card = m_cards.at(from);
    // This also deletes the effect, and the card shows again.
    card->setGraphicsEffect(nullptr);
    m_handles.at(from)->setCursor(Qt::OpenHandCursor);
    if (landing == from) {
        return;
    }
    // Reported as a list that still holds the row does: past its old place, one further.
    const int to = landing < from ? landing : landing + 1;
    m_profiles = ProfilesRules::dropped(m_profiles, from, to);
    // The cards already stand in the new order; only the bookkeeping follows.
    m_cards.move(from, landing);
    m_handles.move(from, landing);
}

}  // namespace veskar
