/*
 * Checks the plain functions behind the two views with tables of cases and no widgets: the texts
 * of a row, the order and filter of the rows, the row cache, when the view counts as current, and
 * how far a list has shifted. Ages come in as a function, so the tests supply fixed texts and need
 * no clock. The cache has no expected values of its own: it must give what the uncached view gives
 * for the same state. The shift is told from two lists alone, before and after.
 */
#include "pages/connections/ConnectionsRules.h"
#include "ConnectionsWorld.h"
#include "pages/shared/ListShift.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace veskar {
namespace {

// Ignores the start time, so the expected texts do not depend on when the tests run.
QString ageOf(const QDateTime&)
{
    return QStringLiteral("2 minutes ago");
}

// The dot belongs to the process: with no process the age stands alone, without a leading
// separator.
TEST(ConnectionsRules, SourceText)
{
    struct Case {
        const char* name;
        QString process;
        QString expected;
    } cases[] = {
        {"with a process", QStringLiteral("curl"), QStringLiteral("curl · 2 minutes ago")},
        {"without a process", QString(), QStringLiteral("2 minutes ago")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionsRules::sourceText(c.process, ageOf({})), c.expected) << c.name;
    }
}

TEST(ConnectionsRules, ARowIsKeyedByTheConnectionId)
{
    const LongListRow row = ConnectionsRules::row(connectionOf(QStringLiteral("c1")), ageOf);
    EXPECT_EQ(row.key, QStringLiteral("c1"));
    EXPECT_EQ(row.title, QStringLiteral("tcp://a.example/10.0.0.1:443"));
    EXPECT_EQ(row.subtitle, QStringLiteral("curl · 2 minutes ago"));
    EXPECT_EQ(row.chips, (QStringList{QStringLiteral("Proxy"), QStringLiteral("NodeA")}));
    // The age is part of the subtitle, so the row's own time text stays empty.
    EXPECT_TRUE(row.time.isEmpty());
}

TEST(ConnectionsRules, OrderAndFilter)
{
    ConnectionsState state;
    state.connections = {connectionOf(QStringLiteral("old")),
        connectionOf(QStringLiteral("mid"), QStringLiteral("b.example")), connectionOf(QStringLiteral("new"))};
    const auto keys = [](const ConnectionsRules::View& view) {
        QStringList out;
        for (const LongListRow& row : view.rows) {
            out.append(row.key);
        }
        return out;
    };
    using O = ConnectionsRules::Order;
    EXPECT_EQ(keys(ConnectionsRules::view(state, O::reported, ageOf)),
        (QStringList{QStringLiteral("old"), QStringLiteral("mid"), QStringLiteral("new")}));
    EXPECT_EQ(keys(ConnectionsRules::view(state, O::newestFirst, ageOf)),
        (QStringList{QStringLiteral("new"), QStringLiteral("mid"), QStringLiteral("old")}));
    // The blanks and the capitals must both be ignored for this to find b.example. The other two
    // connections have the default host a.example.
    state.query = QStringLiteral(" B.EXAMPLE ");
    EXPECT_EQ(keys(ConnectionsRules::view(state, O::newestFirst, ageOf)), QStringList{QStringLiteral("mid")});
    state.query = QStringLiteral("nothing like it");
    EXPECT_TRUE(ConnectionsRules::view(state, O::reported, ageOf).rows.isEmpty());
}

TEST(ConnectionsRules, KeptRowsMatchRowsMadeAnewAcrossReads)
{
    // Each read after the first, in turn, with the state's search text and the start minute
    // (the age) it has; the kept rows must equal the rows made from scratch at every read.
    Connection later = connectionOf(QStringLiteral("b"));
    // The other connections keep an invalid start, so b turns from "just now" to "5 minutes ago"
    // under the same id when this one replaces it.
    later.start = QDateTime(QDate(2024, 1, 1), QTime(0, 5), Qt::UTC);
    Connection movedHost = connectionOf(QStringLiteral("a"), QStringLiteral("moved.example"));
    Connection noProcess = connectionOf(QStringLiteral("c"));
    noProcess.metadata.process.clear();
    struct Read {
        const char* name;
        QList<Connection> connections;
        QString query;
    };
    // The order of the reads matters, because the cache carries its rows from one to the next.
    // Connection d, for example, comes with the default chains, then with DIRECT, then with the
    // default again, so a row kept by its id alone would show old chips. The repeated id gives two
    // rows with one key but different hosts, which must not borrow each other's title.
    const QList<Read> reads = {
        {"first",
            {connectionOf(QStringLiteral("a")), connectionOf(QStringLiteral("b")), connectionOf(QStringLiteral("c"))},
            {}},
        {"same again",
            {connectionOf(QStringLiteral("a")), connectionOf(QStringLiteral("b")), connectionOf(QStringLiteral("c"))},
            {}},
        {"one gone, one new, order changed",
            {connectionOf(QStringLiteral("c")), connectionOf(QStringLiteral("d")), connectionOf(QStringLiteral("a"))},
            {}},
        {"texts changed under the same ids",
            {movedHost, noProcess,
                connectionOf(QStringLiteral("d"), QStringLiteral("a.example"), {QStringLiteral("DIRECT")})},
            {}},
        {"an older age", {later, connectionOf(QStringLiteral("d"))}, {}},
        {"a repeated id",
            {connectionOf(QStringLiteral("d")), connectionOf(QStringLiteral("d"), QStringLiteral("x.example"))}, {}},
        {"filtered",
            {connectionOf(QStringLiteral("a")), connectionOf(QStringLiteral("b"), QStringLiteral("b.example"))},
            QStringLiteral("b.example")},
        {"emptied", {}, {}},
        {"back", {connectionOf(QStringLiteral("a"))}, {}},
    };
    // Only tells a set start from an unset one, which is enough to make a kept row's age go out of
    // date.
    const ConnectionsRules::AgeText age = [](const QDateTime& start) {
        return start.isValid() ? QStringLiteral("5 minutes ago") : QStringLiteral("just now");
    };
    for (const auto order : {ConnectionsRules::Order::reported, ConnectionsRules::Order::newestFirst}) {
        // One cache lasts through all the reads of an order, and each order starts with an empty
        // one, so no rows pass between the two orders.
        ConnectionsRules::RowCache cache;
        for (const Read& read : reads) {
            const ConnectionsState state{read.connections, {}, read.query};
            EXPECT_EQ(cache.view(state, order, age), ConnectionsRules::view(state, order, age)) << read.name;
        }
    }
}

// Both conditions are needed: the tools page in a laptop or desktop window does not count, nor
// does another page in a mobile one.
TEST(ConnectionsRules, CountsAsCurrentUnderTheToolsPageInTheNarrowWindowOnly)
{
    struct Case {
        const char* name;
        PageLabel page;
        ViewMode mode;
        bool expected;
    } cases[] = {
        {"tools, narrow", PageLabel::tools, ViewMode::mobile, true},
        {"tools, wide", PageLabel::tools, ViewMode::desktop, false},
        {"tools, laptop", PageLabel::tools, ViewMode::laptop, false},
        {"another page, narrow", PageLabel::dashboard, ViewMode::mobile, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConnectionsRules::countsAsCurrent(c.page, c.mode), c.expected) << c.name;
    }
}

// The first number is how many items left the front, the second how many stayed. From 1, 2, 3 to
// 3, 4, 5 two left and one stayed, which gives {2, 1}. The items that stay must be the unbroken
// end of the old list and the start of the new one; items added behind them do not show in the
// result. With nothing in common, all the old items count as dropped, {3, 0}. When some survive in
// another pattern, as when 3 is gone from between 2 and 4, there is no shift to tell.
TEST(ListShift, ToldFromTheListsBeforeAndAfter)
{
    struct Case {
        const char* name;
        QList<int> before;
        QList<int> after;
        std::optional<ListShift> expected;
    } cases[] = {
        {"same", {1, 2, 3}, {1, 2, 3}, ListShift{0, 3}},
        {"appended", {1, 2, 3}, {1, 2, 3, 4, 5}, ListShift{0, 3}},
        {"oldestDroppedAndAppended", {1, 2, 3}, {3, 4, 5}, ListShift{2, 1}},
        {"oldestDroppedOnly", {1, 2, 3}, {2, 3}, ListShift{1, 2}},
        {"allReplaced", {1, 2, 3}, {7, 8}, ListShift{3, 0}},
        {"fromNothing", {}, {1, 2}, ListShift{0, 0}},
        {"toNothing", {1, 2}, {}, ListShift{2, 0}},
        {"newestGone", {1, 2, 3}, {1, 2}, std::nullopt},
        {"reordered", {1, 2, 3}, {2, 1, 3}, std::nullopt},
        {"middleGone", {1, 2, 3, 4}, {2, 4, 5}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shiftBetween(c.before, c.after, std::equal_to<int>()), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace veskar
