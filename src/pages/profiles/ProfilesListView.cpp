#include "pages/profiles/ProfilesListView.h"

#include "widgets/LongListModel.h"
#include "widgets/ThemeHost.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace veskar {

namespace {
// How often the spinner of an updating card turns a step, and by how much.
constexpr int kSpinnerStepMs = 50;
constexpr int kSpinnerStep = 30;
}  // namespace

/// Sizes and paints the cards from the view's values.
class ProfilesListView::Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(ProfilesListView& view) : QAbstractItemDelegate(&view), m_view(view) { }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // Every card in a row of cards is as tall as the tallest, as in a grid.
        // The gap above and left of a card is part of its cell.
        const int columns = std::max(1, m_view.m_columns);
        return {m_view.cellWidth(), m_view.gap() + static_cast<int>(m_view.rowHeight(index.row() / columns))};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ProfileCardPainter::paint(*painter, m_view.cardIn(option.rect), ThemeHost::of(&m_view), m_view.style(),
            m_view.shown(index.row()));
    }

private:
    ProfilesListView& m_view;
};

ProfilesListView::ProfilesListView(QWidget* parent)
    : LongListView(*new LongListModel(std::numeric_limits<int>::max()), parent), m_cards(new Delegate(*this))
{
    setObjectName(QStringLiteral("profilesList"));
    setItemDelegate(m_cards);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setFocusPolicy(Qt::StrongFocus);
    m_spinner.setInterval(kSpinnerStepMs);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        m_spinnerAngle = (m_spinnerAngle + kSpinnerStep) % 360;
        // Only the spinners are drawn again.
        const Theme& theme = ThemeHost::of(this);
        for (int row = 0; row < listModel().rowCount(); ++row) {
            const auto found = m_values.constFind(listModel().row(row).key);
            if (found != m_values.cend() && found->updating) {
                const QRect card = cardIn(visualRect(listModel().index(row)));
                if (card.intersects(viewport()->rect())) {
                    viewport()->update(ProfileCardPainter::menuRect(card, theme, layoutDirection()).toAlignedRect());
                }
            }
        }
    });
    applyTheme();
}

ProfilesListView::~ProfilesListView()
{
    // The rows go before the view that shows them, as in a list body.
    delete &listModel();
}

void ProfilesListView::applyTheme()
{
    LongListView::applyTheme();
    m_style.reset();
    forgetHeights();
}

const ProfileCardPainter::Style& ProfilesListView::style() const
{
    if (!m_style) {
        m_style = std::make_unique<ProfileCardPainter::Style>(ThemeHost::of(this));
    }
    return *m_style;
}

int ProfilesListView::gap() const
{
    return ThemeHost::of(this).tokens().spacing.l;
}

QRect ProfilesListView::cardIn(const QRect& cell) const
{
    // The gap is on the side the line starts from.
    return isRightToLeft() ? cell.adjusted(0, gap(), -gap(), 0) : cell.adjusted(gap(), gap(), 0, 0);
}

void ProfilesListView::forgetHeights()
{
    m_rowHeights.clear();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void ProfilesListView::setCards(const QList<QString>& ids, const QHash<QString, ProfileCardPainter::Card>& cards,
    int columns)
{
    const Theme& theme = ThemeHost::of(this);
    bool heights = std::max(1, columns) != m_columns || ids.size() != listModel().rowCount();
    for (const QString& id : ids) {
        const auto before = m_values.constFind(id);
        if (before == m_values.cend() ||
            ProfileCardPainter::height(theme, style(), *before) !=
                ProfileCardPainter::height(theme, style(), cards.value(id))) {
            heights = true;
            break;
        }
    }
    m_columns = std::max(1, columns);
    m_values = cards;
    QList<LongListRow> rows;
    rows.reserve(ids.size());
    for (const QString& id : ids) {
        const ProfileCardPainter::Card& card = m_values[id];
        // The name is what assistive tools read for the row.
        rows.append(LongListRow{id, card.name, card.usage ? card.usage->text : QString(), card.lastUpdate, {}});
    }
    // The list lays itself out around the replacement (to keep its place) with the heights of
    // the rows it holds at that moment.
    if (heights) {
        m_rowHeights.clear();
    }
    listModel().replace(std::move(rows));
    if (heights) {
        forgetHeights();
    } else {
        viewport()->update();
    }
}

std::optional<ProfileCardPainter::Card> ProfilesListView::card(const QString& id) const
{
    const int row = listModel().indexOf(id);
    if (row < 0) {
        return std::nullopt;
    }
    return shown(row);
}

QRect ProfilesListView::cardRect(const QString& id) const
{
    const int row = listModel().indexOf(id);
    if (row < 0) {
        return {};
    }
    const_cast<ProfilesListView*>(this)->executeDelayedItemsLayout();
    return cardIn(visualRect(listModel().index(row)));
}

QRect ProfilesListView::menuRect(const QString& id) const
{
    const QRect card = cardRect(id);
    if (card.isEmpty()) {
        return {};
    }
    return ProfileCardPainter::menuRect(card, ThemeHost::of(this), layoutDirection()).toAlignedRect();
}

ProfileCardPainter::Card ProfilesListView::shown(int row) const
{
    const QString& id = listModel().row(row).key;
    ProfileCardPainter::Card card = m_values.value(id);
    card.hovered = m_hovered && m_hovered->id == id;
    card.menuHovered = card.hovered && m_hovered->menu;
    card.pressed = m_pressed && m_pressed->id == id && !m_pressed->menu;
    card.menuPressed = m_pressed && m_pressed->id == id && m_pressed->menu;
    card.focused = hasFocus() && currentIndex().row() == row;
    card.spinnerAngle = m_spinnerAngle;
    card.direction = layoutDirection();
    return card;
}

int ProfilesListView::cellWidth() const
{
    // Each cell holds the gap before its card; the last gap is after the last column.
    return std::max(1, (viewport()->width() - gap()) / m_columns);
}

double ProfilesListView::rowHeight(int row) const
{
    if (m_rowHeights.isEmpty() && listModel().rowCount() > 0) {
        const Theme& theme = ThemeHost::of(this);
        const int count = listModel().rowCount();
        m_rowHeights.fill(0, (count + m_columns - 1) / m_columns);
        for (int i = 0; i < count; ++i) {
            double& tallest = m_rowHeights[i / m_columns];
            tallest =
                std::max(tallest, ProfileCardPainter::height(theme, style(), m_values.value(listModel().row(i).key)));
        }
    }
    return m_rowHeights.value(row, 0);
}

bool ProfilesListView::event(QEvent* event)
{
    // The cards lie on the page itself, without the outlined box the style draws round lists.
    if (event->type() == QEvent::Paint) {
        return true;
    }
    return LongListView::event(event);
}

void ProfilesListView::paintEvent(QPaintEvent* event)
{
    LongListView::paintEvent(event);
    bool updatingInSight = false;
    for (int row = 0; row < listModel().rowCount() && !updatingInSight; ++row) {
        const auto found = m_values.constFind(listModel().row(row).key);
        updatingInSight = found != m_values.cend() && found->updating &&
            visualRect(listModel().index(row)).intersects(viewport()->rect());
    }
    if (updatingInSight && !m_spinner.isActive()) {
        m_spinner.start();
    } else if (!updatingInSight && m_spinner.isActive()) {
        m_spinner.stop();
    }
}

std::optional<ProfilesListView::Hit> ProfilesListView::hitAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid()) {
        return std::nullopt;
    }
    const QString& id = listModel().row(index.row()).key;
    const QRect card = cardIn(visualRect(index));
    if (!card.contains(point)) {
        return std::nullopt;
    }
    // While the profile updates, the spinner takes the menu's place and answers no press.
    const bool menu = !m_values.value(id).updating &&
        ProfileCardPainter::menuRect(card, ThemeHost::of(this), layoutDirection()).contains(QPointF(point));
    return Hit{id, menu};
}

void ProfilesListView::setHover(std::optional<Hit> hit)
{
    if (hit == m_hovered) {
        return;
    }
    m_hovered = std::move(hit);
    viewport()->update();
}

void ProfilesListView::mouseMoveEvent(QMouseEvent* event)
{
    setHover(hitAt(event->position().toPoint()));
    QListView::mouseMoveEvent(event);
}

void ProfilesListView::leaveEvent(QEvent* event)
{
    setHover(std::nullopt);
    QListView::leaveEvent(event);
}

void ProfilesListView::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? hitAt(event->position().toPoint()) : std::nullopt;
    viewport()->update();
    if (m_pressed && m_pressed->menu) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void ProfilesListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void ProfilesListView::mouseReleaseEvent(QMouseEvent* event)
{
    const std::optional<Hit> pressed = std::exchange(m_pressed, std::nullopt);
    viewport()->update();
    const std::optional<Hit> released = hitAt(event->position().toPoint());
    if (!pressed || !pressed->menu) {
        QListView::mouseReleaseEvent(event);
    } else {
        event->accept();
    }
    // Released off what it pressed: nothing happens.
    if (event->button() != Qt::LeftButton || !pressed || pressed != released) {
        return;
    }
    if (pressed->menu) {
        emit menuRequested(pressed->id, menuRect(pressed->id));
    } else {
        emit picked(pressed->id);
    }
}

void ProfilesListView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    const QString id = current.isValid() ? listModel().row(current.row()).key : QString();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (!id.isEmpty()) {
            emit picked(id);
            event->accept();
            return;
        }
        break;
    case Qt::Key_Menu:
        if (requestMenu(id)) {
            event->accept();
            return;
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // To the card before or after in reading order: the cards run from the right in a
        // right-to-left layout, and so do the arrows.
        if (current.isValid() && event->modifiers() == Qt::NoModifier) {
            const bool forward = (event->key() == Qt::Key_Right) != isRightToLeft();
            const int row = std::clamp(current.row() + (forward ? 1 : -1), 0, listModel().rowCount() - 1);
            setCurrentIndex(listModel().index(row));
            scrollTo(currentIndex());
            event->accept();
            return;
        }
        break;
    case Qt::Key_F10:
        // Shift+F10 is the menu key of keyboards without one.
        if (event->modifiers() == Qt::ShiftModifier && requestMenu(id)) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    LongListView::keyPressEvent(event);
}

void ProfilesListView::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard (the platform's menu key): the current card's; from the pointer: the card
    // under it.
    QString id;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        id = current.isValid() ? listModel().row(current.row()).key : QString();
    } else if (const std::optional<Hit> hit = hitAt(event->pos())) {
        id = hit->id;
    }
    if (requestMenu(id)) {
        event->accept();
        return;
    }
    LongListView::contextMenuEvent(event);
}

bool ProfilesListView::requestMenu(const QString& id)
{
    // While the profile updates, the spinner stands in for its menu.
    if (id.isEmpty() || m_values.value(id).updating) {
        return false;
    }
    scrollTo(listModel().index(listModel().indexOf(id)));
    emit menuRequested(id, menuRect(id));
    return true;
}

}  // namespace veskar
