#include "pages/support/NoticeListView.h"

#include "l10n/AppLocalizations.h"
#include "pages/support/NoticeCard.h"
#include "widgets/CommonScrollBar.h"
#include "widgets/Theme.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <functional>

#include <algorithm>

namespace veskar {

namespace {

// The widest a card grows in a wide window.
constexpr int kMaxListWidth = 720;
// How far the ring of the current card lies outside it, and its stroke.
constexpr int kFocusRingGap = 3;
constexpr int kFocusRingWidth = 2;

}  // namespace

/// One row per notice, its heading as the row's text (read by accessibility tools).
class NoticeListView::Model : public QAbstractListModel {
public:
    explicit Model(NoticeListView& view) : QAbstractListModel(&view), m_view(view) { }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_view.count(); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_view.count()) {
            return {};
        }
        return m_view.notice(index.row()).title.value_or(appLocalizations().notice());
    }
    void reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    NoticeListView& m_view;
};

/// Gives each row the height of its card with the space around it; paints only the ring
/// around the current card (the cards are widgets over the rows).
class NoticeListView::Delegate : public QAbstractItemDelegate {
public:
    explicit Delegate(NoticeListView& view) : QAbstractItemDelegate(&view), m_view(view) { }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int row = index.row();
        return {1, m_view.spaceAbove(row) + m_view.cardHeight(row) + m_view.spaceBelow(row)};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!(option.state & QStyle::State_HasFocus) || !m_view.hasFocus()) {
            return;
        }
        const Theme& t = m_view.theme();
        const QRect card = m_view.cardRect(option.rect, index.row());
        const double radius = t.tokens().radius.medium + kFocusRingGap;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(t.colorScheme().primary, kFocusRingWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(card).adjusted(-kFocusRingGap, -kFocusRingGap, kFocusRingGap, kFocusRingGap),
            radius, radius);
        painter->restore();
    }

private:
    NoticeListView& m_view;
};

NoticeListView::NoticeListView(const SupportContext& context, QWidget* parent)
    : Themed<QListView>(parent), m_context(context), m_model(new Model(*this)), m_delegate(new Delegate(*this))
{
    setObjectName(QStringLiteral("noticeList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Always shown, so the cards' width does not change when the list grows past the view.
    CommonScrollBar::attach(this);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    // The page's background shows between the cards. The cards take their roles from the
    // viewport, whose list role (base) would give their texts the colour of a list's text.
    viewport()->setAutoFillBackground(false);
    viewport()->setBackgroundRole(QPalette::Window);
    applyTheme();
}

NoticeListView::~NoticeListView()
{
    qDeleteAll(m_built);
}

void NoticeListView::setNotices(QList<Notice> notices)
{
    qDeleteAll(m_built);
    m_built.clear();
    m_model->reset([&] {
        m_notices = std::move(notices);
        m_expanded = QList<bool>(m_notices.size(), false);
        m_heights = QList<int>(m_notices.size(), 0);
    });
    scrollToTop();
}

void NoticeListView::toggle(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    m_expanded[index] = !m_expanded[index];
    if (NoticeCard* card = m_built.value(index)) {
        card->setExpanded(m_expanded[index]);
        chainMore(card);
        m_heights[index] = measure(card);
    } else {
        m_heights[index] = 0;
    }
    // Laid out at once, so the card that opened can be brought into sight whole.
    setCurrentIndex(m_model->index(index));
    doItemsLayout();
    scrollTo(m_model->index(index), QAbstractItemView::EnsureVisible);
}

void NoticeListView::showNotice(int index)
{
    if (index < 0 || index >= count()) {
        return;
    }
    scrollTo(m_model->index(index), QAbstractItemView::PositionAtTop);
    syncCards();
}

void NoticeListView::applyTheme()
{
    const Theme& t = theme();
    m_pad = t.tokens().spacing.l;
    m_gap = t.tokens().spacing.m;
    m_titleLine = QFontMetrics(t.font(t.textTheme().titleMedium)).lineSpacing();
    verticalScrollBar()->setSingleStep(t.tokens().spacing.xl);
    forgetHeights();
    viewport()->update();
}

bool NoticeListView::event(QEvent* event)
{
    // The cards stand on the page itself: no box and outline of a list behind them.
    if (event->type() == QEvent::Paint) {
        return true;
    }
    return Themed<QListView>::event(event);
}

void NoticeListView::updateGeometries()
{
    Themed<QListView>::updateGeometries();
    syncCards();
}

void NoticeListView::scrollContentsBy(int dx, int dy)
{
    Themed<QListView>::scrollContentsBy(dx, dy);
    syncCards();
}

void NoticeListView::resizeEvent(QResizeEvent* event)
{
    Themed<QListView>::resizeEvent(event);
    syncCards();
}

void NoticeListView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            toggle(currentIndex().row());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    Themed<QListView>::keyPressEvent(event);
}

void NoticeListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    Themed<QListView>::currentChanged(current, previous);
    viewport()->update();
}

void NoticeListView::syncCards()
{
    if (m_syncing) {
        return;
    }
    m_syncing = true;
    const int width = cardWidth();
    bool moved = false;
    if (width != m_measuredWidth) {
        forgetHeights();
        m_measuredWidth = width;
        moved = true;
    }
    QList<int> sight;
    const int bottom = viewport()->height();
    if (count() > 0 && bottom > 0 && width > 0) {
        const QModelIndex first = indexAt(QPoint(viewport()->width() / 2, 0));
        for (int row = first.isValid() ? first.row() : 0; row < count(); ++row) {
            const QRect rect = visualRect(m_model->index(row));
            if (rect.top() >= bottom) {
                break;
            }
            if (rect.bottom() >= 0) {
                sight.append(row);
            }
        }
    }
    for (auto it = m_built.begin(); it != m_built.end();) {
        if (sight.contains(it.key())) {
            ++it;
            continue;
        }
        // A card may be out of sight because of its own signal (a toggle that scrolled).
        it.value()->hide();
        it.value()->deleteLater();
        it = m_built.erase(it);
    }
    for (int row : sight) {
        NoticeCard* card = m_built.value(row);
        if (!card) {
            card = build(row);
        }
        const int height = measure(card);
        if (height != m_heights[row]) {
            m_heights[row] = height;
            moved = true;
        }
        if (!m_expanded[row] && !hasPicture(row)) {
            m_headingHeight = height;
        }
        card->setGeometry(cardRect(visualRect(m_model->index(row)), row));
        card->show();
    }
    m_syncing = false;
    if (moved) {
        scheduleDelayedItemsLayout();
    }
}

NoticeCard* NoticeListView::build(int index)
{
    auto* card = new NoticeCard(m_context, NoticeRules::card(m_notices[index]), viewport());
    if (m_expanded[index]) {
        card->setExpanded(true);
        chainMore(card);
    }
    connect(card, &NoticeCard::toggled, this, [this, index] { toggle(index); });
    connect(card, &NoticeCard::moreRequested, this, [this, index] { emit moreRequested(index); });
    card->installEventFilter(this);
    m_built.insert(index, card);
    return card;
}

void NoticeListView::chainMore(NoticeCard* card)
{
    // Tab goes from the list to the More button of an open card, Shift+Tab back.
    if (QPushButton* more = card->moreButton()) {
        QWidget::setTabOrder(this, more);
    }
}

int NoticeListView::measure(NoticeCard* card) const
{
    if (card->hasHeightForWidth()) {
        return card->heightForWidth(m_measuredWidth);
    }
    return card->sizeHint().height();
}

int NoticeListView::cardHeight(int index) const
{
    if (m_heights.value(index) > 0) {
        return m_heights[index];
    }
    int heading = m_headingHeight;
    if (heading <= 0) {
        // Until a card is measured: the padding around a title line and a date line.
        heading = 2 * m_pad + 2 * m_titleLine;
    }
    return heading + (hasPicture(index) ? NoticeCard::kPictureHeight : 0);
}

bool NoticeListView::hasPicture(int index) const
{
    if (index < 0 || index >= count()) {
        return false;
    }
    const std::optional<QString>& picture = m_notices[index].imgUrl;
    return picture && !picture->isEmpty();
}

int NoticeListView::spaceAbove(int index) const
{
    return index == 0 ? m_pad : m_gap / 2;
}

int NoticeListView::spaceBelow(int index) const
{
    return index == count() - 1 ? m_pad : m_gap - m_gap / 2;
}

int NoticeListView::cardWidth() const
{
    return std::max(0, std::min(viewport()->width() - 2 * m_pad, kMaxListWidth));
}

QRect NoticeListView::cardRect(const QRect& row, int index) const
{
    const int width = cardWidth();
    return {(viewport()->width() - width) / 2, row.top() + spaceAbove(index), width, cardHeight(index)};
}

void NoticeListView::forgetHeights()
{
    std::fill(m_heights.begin(), m_heights.end(), 0);
    m_measuredWidth = 0;
    m_headingHeight = 0;
}

bool NoticeListView::eventFilter(QObject* watched, QEvent* event)
{
    // A card whose content changed its height (a picture in its text arrived) is measured
    // again once the event at hand is done.
    if (event->type() == QEvent::LayoutRequest && !m_syncQueued) {
        m_syncQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_syncQueued = false;
                syncCards();
            },
            Qt::QueuedConnection);
    }
    return Themed<QListView>::eventFilter(watched, event);
}

}  // namespace veskar
