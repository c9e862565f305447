/*
 * Pins down the results of small helpers: elapsed time texts, labels for copies, locale parsing,
 * name order, generated ids, dated file names and retries. Apart from the retry the tests call
 * plain functions with fixed inputs. Where a helper needs the time, a FakeClock supplies it, so
 * the outcome does not depend on when the tests run. The retry test drives coroutines to their end
 * with awaitTask.
 */
#include "control/AsyncResults.h"
#include "control/CopyLabel.h"
#include "control/ElapsedTimeText.h"
#include "control/ExportFileNames.h"
#include "control/LocaleSetting.h"
#include "control/NameOrder.h"
#include "control/UniqueIds.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeClock.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(ElapsedTimeText, TimeTexts)
{
    // Milliseconds are cut off and not rounded, so 59,999 ms stays at 59 seconds. The text has
    // room for two digits of hours, hence 100 hours stop at 99:59:59.
    const std::vector<std::pair<qint64, QString>> cases{{3'723'000, QStringLiteral("01:02:03")},
        {0, QStringLiteral("00:00:00")}, {100LL * 3600 * 1000, QStringLiteral("99:59:59")},
        {99LL * 3600 * 1000 + 59 * 60 * 1000 + 59 * 1000, QStringLiteral("99:59:59")},
        {59'999, QStringLiteral("00:00:59")}};
    for (const auto& [ms, text] : cases) {
        EXPECT_EQ(ElapsedTimeText::clockText(ms), text) << ms;
    }
    FakeClock clock;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds.
    EXPECT_EQ(ElapsedTimeText::since(clock.now().addSecs(-3725), clock), QStringLiteral("01:02:05"));
}

TEST(CopyLabel, OverwriteLabels)
{
    // A number in brackets at the end is counted up; other text, such as "(x)", gets a new "(1)".
    // The label with twenty nines does not fit into 64 bits, so the count has to work without a
    // conversion to a machine integer.
    const std::vector<std::pair<QString, QString>> cases{{QStringLiteral("name"), QStringLiteral("name(1)")},
        {QStringLiteral("name(1)"), QStringLiteral("name(2)")}, {QStringLiteral("(1)"), QStringLiteral("(2)")},
        {QStringLiteral("a(9)"), QStringLiteral("a(10)")}, {QStringLiteral("a(100)"), QStringLiteral("a(101)")},
        {QStringLiteral("a(99999999999999999999)"), QStringLiteral("a(100000000000000000000)")},
        {QStringLiteral("a(x)"), QStringLiteral("a(x)(1)")}, {QString(), QStringLiteral("(1)")}};
    for (const auto& [label, next] : cases) {
        EXPECT_EQ(CopyLabel::forCopy(label), next) << label.toStdString();
    }
}

TEST(LocaleSetting, LocalesFromSettingTexts)
{
    EXPECT_EQ(LocaleSetting::parse(std::nullopt), std::nullopt);
    EXPECT_EQ(LocaleSetting::parse(QStringLiteral("a_b_c_d")), std::nullopt);
    // With three parts the middle one is the script. With two, as in zh_CN below, the second is
    // the country. Four parts are refused.
    const auto tw = LocaleSetting::parse(QStringLiteral("zh_Hant_TW"));
    ASSERT_TRUE(tw);
    EXPECT_EQ(tw->language, QStringLiteral("zh"));
    EXPECT_EQ(tw->script, QStringLiteral("Hant"));
    EXPECT_EQ(tw->country, QStringLiteral("TW"));
    EXPECT_EQ(LocaleSetting::parse(QStringLiteral("zh_CN"))->country, QStringLiteral("CN"));
}

TEST(NameOrder, SortByCharIgnoresCaseAndPutsEmptyFirst)
{
    EXPECT_LT(NameOrder::compare(QStringLiteral("apple"), QStringLiteral("Banana")), 0);
    EXPECT_GT(NameOrder::compare(QStringLiteral("b"), QStringLiteral("A")), 0);
    EXPECT_EQ(NameOrder::compare(QString(), QString()), 0);
    // An empty name has an empty key and so comes before any other.
    EXPECT_LT(NameOrder::compare(QString(), QStringLiteral("a")), 0);
    EXPECT_EQ(NameOrder::compare(QStringLiteral("ab"), QStringLiteral("ab")), 0);
}

TEST(NameOrder, PinyinOfTheFirstCharacter)
{
    EXPECT_EQ(NameOrder::pinyinOf(QString()), QString());
    // A Latin letter comes back as it is, with its case kept. Ignoring case is therefore the task
    // of the comparison and not of this lookup.
    EXPECT_EQ(NameOrder::pinyinOf(QStringLiteral("Tokyo")), QStringLiteral("T"));
    EXPECT_EQ(NameOrder::pinyinOf(QStringLiteral("香港-01")), QStringLiteral("xiang"));
    EXPECT_EQ(NameOrder::pinyinOf(QStringLiteral("日本")), QStringLiteral("ri"));
}

TEST(UniqueIds, IdentifiersHaveTheirShapes)
{
    FakeClock clock;
    // The digits come from the fixed clock, while the eight letters are checked for their shape
    // alone.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1700000000000000[a-z]{8}$"))
                    .match(UniqueIds::timeStampedId(clock))
                    .hasMatch());
    const QString uuid = UniqueIds::uuidV4();
    // The 4 that opens the third block is the UUID version, and 8, 9, a or b at the start of the
    // fourth block is the variant.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(uuid)
            .hasMatch())
        << uuid.toStdString();
}

TEST(ExportFileNames, FileNamesCarryTheDate)
{
    const QDate day(2026, 3, 7);
    EXPECT_EQ(ExportFileNames::logFile(QStringLiteral("Quorvel"), day), QStringLiteral("Quorvel_2026-03-07.log"));
    EXPECT_EQ(ExportFileNames::backupFile(QStringLiteral("Quorvel"), day),
        QStringLiteral("Quorvel_backup_2026-03-07.zip"));
}

TEST(AsyncResultsTest, RetryAsksThreeTimesThenFailsWithUnknownError)
{
    int runs = 0;
    // A coroutine lambda reaches its captures through the closure object. Keeping it in a named
    // variable makes sure that the closure outlives the task.
    const std::function<QCoro::Task<QList<int>>()> empty = [&]() -> QCoro::Task<QList<int>> {
        ++runs;
        co_return QList<int>();
    };
    const std::function<bool(const QList<int>&)> isEmpty = [](const QList<int>& l) {
        return l.isEmpty();
    };
    try {
        awaitTask(AsyncResults::retry(empty, isEmpty));
        // Reached if retry hands back the empty list instead of throwing.
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "unknown error");
    }
    EXPECT_EQ(runs, 3);

    runs = 0;
    const std::function<QCoro::Task<QList<int>>()> second = [&]() -> QCoro::Task<QList<int>> {
        ++runs;
        // The first run gives an empty list and the second gives 7, so the retry stops there and
        // the third attempt is not used.
        co_return runs == 2 ? QList<int>{7} : QList<int>();
    };
    EXPECT_EQ(awaitTask(AsyncResults::retry(second, isEmpty)), QList<int>{7});
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace veskar
