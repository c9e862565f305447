/*
 * Checks the pure rules behind the logs list: the time text, the order and keys of rows, and the
 * filter. No widgets or event loop are involved; each test fills values or a state and compares
 * what the rules return.
 */
#include "pages/logs/LogsRules.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(LogsRules, TimeText)
{
    const QDateTime at(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    struct Case {
        // Microseconds are appended to the milliseconds as three padded digits: 6 ms and 7 us give
        // .006007. Without them the text ends after the milliseconds. The last case shows that
        // zero milliseconds are still written out, as .000120.
        const char* name;
        PreciseDateTime time;
        QString expected;
    } cases[] = {
        {"no microseconds", PreciseDateTime(at), QStringLiteral("2024-01-02 03:04:05.006")},
        {"microseconds", PreciseDateTime(at, 7), QStringLiteral("2024-01-02 03:04:05.006007")},
        {"the most microseconds", PreciseDateTime(at, 999), QStringLiteral("2024-01-02 03:04:05.006999")},
        {"zero milliseconds with microseconds", PreciseDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), 120),
            QStringLiteral("2024-12-31 23:59:59.000120")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LogsRules::timeText(c.time), c.expected) << c.name;
    }
}

TEST(LogsRules, RowsAreNewestFirstAndKeyedByRecordNotByTime)
{
    const QDateTime at(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
    LogsState state;
    // Stored oldest first and shown in reverse, so row 0 is logs[2] and row 2 is logs[0]. The
    // first and third records agree in level, text and time, which leaves the serial as the one
    // thing that can tell their keys apart.
    state.logs = {Log(LogLevel::info, QStringLiteral("first"), at), Log(LogLevel::error, std::nullopt, at),
        Log(LogLevel::info, QStringLiteral("first"), at)};
    const LogsRules::View view = LogsRules::view(state);
    ASSERT_EQ(view.rows.size(), 3);
    EXPECT_EQ(view.rows[0].key, QString::number(state.logs[2].serial()));
    EXPECT_EQ(view.rows[2].key, QString::number(state.logs[0].serial()));
    EXPECT_NE(view.rows[0].key, view.rows[2].key) << "same time, same text, two records";
    EXPECT_EQ(view.rows[1].title, QString()) << "a record without text";
    EXPECT_EQ(view.rows[1].chips, QStringList{QStringLiteral("error")});
    EXPECT_EQ(view.rows[1].time, QStringLiteral("2024-01-02 03:04:05.006"));
}

TEST(LogsRules, Filter)
{
    LogsState state;
    state.logs = {Log(LogLevel::info, QStringLiteral("dial ok")), Log(LogLevel::error, QStringLiteral("dial failed")),
        Log(LogLevel::error, QStringLiteral("refused"))};
    // The same three records serve each case; only keywords and query change. Chosen levels must
    // all match, and a record has one level, so two levels give 0. The query ignores case and
    // covers the level name: ERROR finds both error records although neither text contains the
    // word. A leading space counts, so " refused" finds nothing.
    struct Case {
        const char* name;
        QStringList keywords;
        QString query;
        int shown;
    } cases[] = {
        {"nothing chosen", {}, {}, 3},
        {"one level", {QStringLiteral("error")}, {}, 2},
        {"two levels show nothing", {QStringLiteral("error"), QStringLiteral("info")}, {}, 0},
        {"the level name is searched too", {}, QStringLiteral("ERROR"), 2},
        {"the search is not trimmed", {}, QStringLiteral(" refused"), 0},
        {"text and level", {QStringLiteral("info")}, QStringLiteral("dial"), 1},
    };
    for (const Case& c : cases) {
        state.keywords = c.keywords;
        state.query = c.query;
        EXPECT_EQ(LogsRules::view(state).rows.size(), c.shown) << c.name;
    }
}

}  // namespace
}  // namespace veskar
