/*
 * The list page is tested on two levels. The rules are checked directly on the static functions
 * withAdded, withEdited and withRemoved, which return a new list. The fixture then runs a real
 * page inside a Navigator: tests click its buttons and cards, fill in the AddDialog that opens,
 * and read the full list that changed() reports. Rows are told apart by index throughout, because
 * keys and texts may repeat.
 */
#include "widgets/ListPage.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/AddDialog.h"
#include "widgets/GrowingTextField.h"
#include "widgets/Navigator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

ListPageItem pair(const char* key, const char* value)
{
    return {QString::fromUtf8(key), QString::fromUtf8(value)};
}

ListPageItem text(const char* value)
{
    // An item without a key is a plain text. That differs from a pair whose key is an empty
    // string.
    return {std::nullopt, QString::fromUtf8(value)};
}

TEST(ListPageRules, AddEditAndDeleteActOnTheChosenRow)
{
    // The repeats are deliberate: "a.test" is in rows 0 and 2, and so is "x" in the texts. A rule
    // that looked for its row by key or text would hit row 0 when row 2 was meant.
    const QList<ListPageItem> hosts{pair("a.test", "1.1.1.1"), pair("b.test", "2.2.2.2"), pair("a.test", "3.3.3.3")};
    const QList<ListPageItem> texts{text("x"), text("y"), text("x")};
    struct Case {
        const char* name;
        QList<ListPageItem> result;
        QList<ListPageItem> expected;
    };
    // withEdited() gets the row, the item the edit began with and the new item, and replaces the
    // row only if it still holds the old item. Row 1 holds b.test, so an edit begun from "gone" is
    // dropped. Rows 3 and -1 lie outside the three entries and leave the list unchanged.
    const Case cases[] = {
        {"adding a pair with a key already there appends a second one",
            ListPage::withAdded(hosts, pair("b.test", "9.9.9.9")),
            {pair("a.test", "1.1.1.1"), pair("b.test", "2.2.2.2"), pair("a.test", "3.3.3.3"),
                pair("b.test", "9.9.9.9")}},
        {"editing the second of two equal keys changes that row, not the first",
            ListPage::withEdited(hosts, 2, hosts.at(2), pair("a.test", "4.4.4.4")),
            {pair("a.test", "1.1.1.1"), pair("b.test", "2.2.2.2"), pair("a.test", "4.4.4.4")}},
        {"editing a pair to a new key keeps its place",
            ListPage::withEdited(hosts, 1, hosts.at(1), pair("c.test", "2.2.2.2")),
            {pair("a.test", "1.1.1.1"), pair("c.test", "2.2.2.2"), pair("a.test", "3.3.3.3")}},
        {"an edit whose row changed meanwhile changes nothing",
            ListPage::withEdited(hosts, 1, pair("gone", "0"), pair("c.test", "2.2.2.2")), hosts},
        {"an edit past the end changes nothing", ListPage::withEdited(hosts, 3, hosts.at(0), pair("z", "z")), hosts},
        {"deleting the second of two equal keys keeps the first", ListPage::withRemoved(hosts, 2),
            {pair("a.test", "1.1.1.1"), pair("b.test", "2.2.2.2")}},
        {"deleting the last of equal texts keeps the first", ListPage::withRemoved(texts, 2), {text("x"), text("y")}},
        {"deleting the first of equal texts keeps the last", ListPage::withRemoved(texts, 0), {text("y"), text("x")}},
        {"deleting out of range changes nothing", ListPage::withRemoved(texts, -1), texts},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.name;
}

class ListPageTest : public testing::Test {
protected:
    ListPageTest() : m_theme(instantRoutes())
    {
        englishTexts();
        // The two functions build the widgets for an item's key and value. The key may be missing,
        // hence value_or().
        page = new ListPage(
            QStringLiteral("Hosts"), ListPage::Kind::pairs,
            [](const ListPageItem& item) { return new QLabel(item.key.value_or(QString())); },
            [](const ListPageItem& item) { return new QLabel(item.value); });
        navigator.resize(700, 600);
        navigator.setRootPage(page);
        navigator.show();
    }

    // Looks up the top route afresh at each call. It gives null when there is no route or when the
    // top one holds something other than an AddDialog, so a non-null result proves that a click
    // opened the dialog.
    AddDialog* dialog() const
    {
        Route* top = navigator.topRoute();
        return top ? qobject_cast<AddDialog*>(top->content()) : nullptr;
    }

    // Declared first, so the theme is in place before the navigator and the page are built and is
    // removed after the navigator is gone.
    ScopedTheme m_theme;
    Navigator navigator;
    // Handed to the navigator as its root page; the tests just borrow the pointer and do not
    // delete it.
    ListPage* page;
};

TEST_F(ListPageTest, AnEmptyListShowsNoDataAndStillOffersAdd)
{
    auto* empty = page->findChild<QWidget*>(QStringLiteral("emptyList"));
    ASSERT_NE(empty, nullptr);
    // setItems() has not been called, so the page is still empty and the added pair must be the
    // whole reported list.
    QSignalSpy changes(page, &ListPage::changed);
    page->findChild<QAbstractButton*>(QStringLiteral("addButton"))->click();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->title(), QStringLiteral("Hosts"));
    EXPECT_TRUE(dialog()->keyEdit()->text().isEmpty());
    dialog()->keyEdit()->setText(QStringLiteral("a.test"));
    dialog()->valueEdit()->setText(QStringLiteral("1.1.1.1"));
    dialog()->confirm();
    // Checked right after confirm() with no event loop in between, so the change has to be
    // reported before that call returns.
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QList<ListPageItem>>(), QList<ListPageItem>{pair("a.test", "1.1.1.1")});
}

TEST_F(ListPageTest, PressingARowEditsThatRowAndItsBinDeletesIt)
{
    // Both rows have the same key, so the value alone shows which row the dialog was opened for.
    const QList<ListPageItem> hosts{pair("a.test", "1.1.1.1"), pair("a.test", "3.3.3.3")};
    page->setItems(hosts);
    QList<QList<ListPageItem>> changes;
    QObject::connect(page, &ListPage::changed, [&changes](const QList<ListPageItem>& items) { changes.append(items); });
    // The tests rely on findChildren() returning the cards in the order of the rows: index 1 is
    // the row with 3.3.3.3.
    auto cards = page->findChildren<QAbstractButton*>(QStringLiteral("listPageItem"));
    ASSERT_EQ(cards.size(), 2);
    cards.at(1)->click();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->keyEdit()->text(), QStringLiteral("a.test"));
    EXPECT_EQ(dialog()->valueEdit()->text(), QStringLiteral("3.3.3.3"));
    dialog()->valueEdit()->setText(QStringLiteral("4.4.4.4"));
    dialog()->confirm();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.last(), (QList<ListPageItem>{pair("a.test", "1.1.1.1"), pair("a.test", "4.4.4.4")}));

    // Dismissing changes nothing.
    cards.at(0)->click();
    // Closes the dialog without confirm(), so the count must stay at 1.
    navigator.maybePop();
    EXPECT_EQ(changes.size(), 1);

    auto bins = page->findChildren<QAbstractButton*>(QStringLiteral("deleteButton"));
    ASSERT_EQ(bins.size(), 2);
    bins.at(1)->click();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.last(), QList<ListPageItem>{pair("a.test", "1.1.1.1")});
}

}  // namespace
}  // namespace veskar
