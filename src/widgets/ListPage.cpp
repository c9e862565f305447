/*
 * Shows a list as cards in a scroll area with a floating add button. The list travels in a loop:
 * an add, edit or delete builds a new list from m_items and emits changed(), while m_items itself
 * changes only when setItems() brings a list back and rebuilds the rows. add() and edit() are
 * coroutines that wait for AddDialog, so both look again at the page and its current list once the
 * dialog has ended.
 */
#include "widgets/ListPage.h"

#include "l10n/AppLocalizations.h"
#include "widgets/AddDialog.h"
#include "widgets/CommonCard.h"
#include "widgets/FloatLayout.h"
#include "widgets/FloatWrapper.h"
#include "widgets/IconButton.h"
#include "widgets/ListItem.h"
#include "widgets/NullStatus.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace veskar {

ListPage::ListPage(const QString& title, Kind kind, ItemBuilder titleBuilder, ItemBuilder subtitleBuilder,
    QWidget* parent)
    : Themed<QWidget>(parent), m_title(title), m_kind(kind), m_titleBuilder(std::move(titleBuilder)),
      m_subtitleBuilder(std::move(subtitleBuilder)), m_rows(new QWidget), m_rowsLayout(new QVBoxLayout(m_rows))
{
    setObjectName(QStringLiteral("listPage"));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("listPageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Its rows take the focus and scroll it into sight; the area shows none of its own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(m_rows);
    // Clear of the floating button at the bottom.
    m_rowsLayout->setContentsMargins(16, 0, 16, 80);
    m_rowsLayout->setSpacing(0);
    auto* addButton = new IconButton(QStringLiteral("add"));
    addButton->setObjectName(QStringLiteral("addButton"));
    addButton->setFilled(true);
    addButton->setBoxSize(56);
    // The returned task is dropped: a QCoro task starts at once and runs on without its handle.
    connect(addButton, &IconButton::clicked, this, [this] { add(); });
    auto* floating = new FloatLayout(new FloatWrapper(addButton), scroll);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(floating);
    rebuild();
}

void ListPage::setItems(const QList<ListPageItem>& items)
{
    m_items = items;
    rebuild();
}

void ListPage::rebuild()
{
    // Later, not now: the press that changed the list may still be running in an old row.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        // takeAt() hands over only the layout item, so widget and item are freed separately; the
        // stretch at the end has no widget.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (m_items.isEmpty()) {
        auto* empty = new NullStatus(appLocalizations().noData());
        empty->setObjectName(QStringLiteral("emptyList"));
        m_rowsLayout->addWidget(empty, 1);
        return;
    }
    // The handlers below capture the row's position i, which stays right because a new list makes
    // every row again.
    for (int i = 0; i < m_items.size(); ++i) {
        const ListPageItem& item = m_items.at(i);
        auto* row = new ListItem;
        row->setTitleWidget(m_titleBuilder ? m_titleBuilder(item) : nullptr);
        if (m_subtitleBuilder)
            row->setSubtitleWidget(m_subtitleBuilder(item));
        row->setPadding(QMargins(16, 0, 16, 0));
        auto* bin = new IconButton(QStringLiteral("delete"));
        bin->setObjectName(QStringLiteral("deleteButton"));
        connect(bin, &IconButton::clicked, this, [this, i] { remove(i); });
        row->setTrailing(bin);
        auto* card = new CommonCard(row);
        card->setObjectName(QStringLiteral("listPageItem"));
        card->setAccessibleName(item.textForm());
        card->setType(CommonCardType::filled);
        card->setPressable(true);
        connect(card, &CommonCard::clicked, this, [this, i] { edit(i); });
        auto* cell = new QWidget;
        auto* cellLayout = new QVBoxLayout(cell);
        // The layout has no spacing of its own: 8 below one card and 8 above the next leave 16
        // between them.
        cellLayout->setContentsMargins(0, 8, 0, 8);
        cellLayout->addWidget(card);
        m_rowsLayout->addWidget(cell);
    }
    // Takes the spare height, so a short list stays at the top.
    m_rowsLayout->addStretch(1);
}

QCoro::Task<> ListPage::add()
{
    // The page may be deleted while the dialog is open; self is then null and must be tested
    // before a member is used.
    QPointer<ListPage> self(this);
    const AppLocalizations& texts = appLocalizations();
    std::optional<Field> key;
    if (m_kind == Kind::pairs)
        key = Field{texts.key(), QString(), {}};
    const Field valueField{texts.value(), QString(), {}};
    QCoro::Task<std::optional<ListPageItem>> dialog = AddDialog::show(*this, m_title, key, valueField);
    const std::optional<ListPageItem> result = co_await std::move(dialog);
    if (!self || !result)
        co_return;
    // Read after the wait, so the item joins the list as it is now, even if setItems() ran
    // meanwhile.
    emit self->changed(withAdded(self->m_items, *result));
}

QCoro::Task<> ListPage::edit(int index)
{
    QPointer<ListPage> self(this);
    if (index < 0 || index >= m_items.size())
        co_return;
    // A copy, since setItems() may replace m_items during the wait; withEdited() compares it with
    // the row then at index.
    const ListPageItem original = m_items.at(index);
    const AppLocalizations& texts = appLocalizations();
    std::optional<Field> key;
    if (m_kind == Kind::pairs)
        key = Field{texts.key(), original.key.value_or(QString()), {}};
    const Field valueField{texts.value(), original.value, {}};
    QCoro::Task<std::optional<ListPageItem>> dialog = AddDialog::show(*this, m_title, key, valueField);
    const std::optional<ListPageItem> result = co_await std::move(dialog);
    if (!self || !result)
        co_return;
    const QList<ListPageItem> next = withEdited(self->m_items, index, original, *result);
    // Equal lists mean that nothing was altered or that the row is gone. Say b at index 1 of a, b,
    // c is being edited and the list becomes b, c: index 1 now holds c, so the edit is dropped.
    if (next != self->m_items)
        emit self->changed(next);
}

void ListPage::remove(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    emit changed(withRemoved(m_items, index));
}

QList<ListPageItem> ListPage::withAdded(QList<ListPageItem> items, const ListPageItem& item)
{
    items.append(item);
    return items;
}

QList<ListPageItem> ListPage::withEdited(QList<ListPageItem> items, int index, const ListPageItem& original,
    const ListPageItem& item)
{
    if (index < 0 || index >= items.size() || items.at(index) != original)
        return items;
    items[index] = item;
    return items;
}

QList<ListPageItem> ListPage::withRemoved(QList<ListPageItem> items, int index)
{
    // Goes by position, not by value: index 2 of a, b, a leaves a, b.
    if (index >= 0 && index < items.size())
        items.removeAt(index);
    return items;
}

}  // namespace veskar
