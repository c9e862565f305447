/*
 * Runs the traffic detail and invite code pages against an AccountWorld, which supplies their
 * answers and failures and counts their requests. A test sets up the world first, because opening
 * a page already fetches, then builds the page on the world's context, places it in an AccountHost
 * and lets settleAccount finish the pending work. After that it finds labels and buttons by object
 * name, clicks them and compares texts, load states and counters. The same settling step follows
 * each click or fetch before results are read.
 */
#include "AccountWorld.h"
#include "pages/account/InviteCodePage.h"
#include "pages/account/TrafficDetailPage.h"
#include "support/QtPrinting.h"
#include "support/QtWaits.h"
#include "widgets/IconButton.h"
#include "widgets/LoadStateView.h"
#include "widgets/PlainLabel.h"
#include "widgets/PullToRefresh.h"
#include "widgets/ScrollColumn.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace veskar {
namespace {

// Searches the whole tree below root, not just direct children. When no label has the name the
// list is empty, so a missing label shows up as a failed comparison and not as a null pointer.
QStringList textsOf(QWidget* root, const QString& name)
{
    QStringList texts;
    for (PlainLabel* label : root->findChildren<PlainLabel*>(name)) {
        texts.append(label->text());
    }
    return texts;
}

// All records share one recordAt, so the row order a test expects comes from the list itself and
// not from the times.
TrafficLog record(qint64 u, qint64 d, const char* rate)
{
    TrafficLog log;
    log.u = u;
    log.d = d;
    log.recordAt = 1741348800;
    log.serverRate = QString::fromLatin1(rate);
    return log;
}

InviteCode code(const char* text)
{
    InviteCode c;
    c.code = QString::fromLatin1(text);
    return c;
}

TEST(TrafficDetailPageTest, RecordsInThePanelsOrderEmptyAndFailure)
{
    AccountWorld world;
    world.traffic = {record(1023, 1, "1.5"), record(1LL << 20, 0, "1")};
    auto* page = new TrafficDetailPage(world.context);
    AccountHost host(page);
    settleAccount();
    EXPECT_EQ(textsOf(page, QStringLiteral("recordRate")),
        (QStringList{QStringLiteral("Magnification: 1.5x"), QStringLiteral("Magnification: 1x")}));
    // Three figures per record, row after row: u, d and their sum. The first row's 1023 + 1 bytes
    // make exactly 1.00 KB.
    EXPECT_EQ(textsOf(page, QStringLiteral("recordFigure")),
        (QStringList{QStringLiteral("1023 B"), QStringLiteral("1 B"), QStringLiteral("1.00 KB"),
            QStringLiteral("1.00 MB"), QStringLiteral("0 B"), QStringLiteral("1.00 MB")}));

    world.traffic.clear();
    auto refreshing = page->fetchTrafficLogs();
    settleAccount();
    // Looked up once and used for the empty, error and content states alike, so the page has to
    // keep the same view object across refreshes.
    auto* view = page->findChild<LoadStateView*>();
    EXPECT_EQ(view->state(), LoadStateView::State::empty);
    EXPECT_EQ(page->findChild<PlainLabel*>(QStringLiteral("trafficEmpty"))->text(),
        QStringLiteral("No traffic record"));

    world.failure = QStringLiteral("Request failed");
    auto failing = page->fetchTrafficLogs();
    settleAccount();
    EXPECT_EQ(view->state(), LoadStateView::State::error);
    // The world must be working again before the click, since the retry button starts a fetch
    // straight away.
    world.failure.clear();
    world.traffic = {record(5, 5, "2")};
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("trafficRetry")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(view->state(), LoadStateView::State::content);
    // One fetch on opening, two from the direct calls and one from the retry; the failed one
    // counts as well.
    EXPECT_EQ(world.trafficFetches, 4);
}

// The two lists read the panel again when pulled down past their top, and keep what they show
// on screen, under a small indicator, until the answer comes.
TEST(AccountSubpagesTest, PullingAListDownFetchesItAgain)
{
    struct Case {
        const char* name;
        std::function<QWidget*(AccountWorld&)> make;
        const char* column;
        // A pointer to a member, so that one test body can read the right counter from the new
        // world of each case.
        int AccountWorld::*fetches;
        const char* refreshing;
    };
    const Case cases[] = {
        {"traffic detail", [](AccountWorld& w) -> QWidget* { return new TrafficDetailPage(w.context); },
            "trafficDetailContent", &AccountWorld::trafficFetches, "trafficRefreshing"},
        {"invite codes", [](AccountWorld& w) -> QWidget* { return new InviteCodePage(w.context); }, "inviteCodeContent",
            &AccountWorld::inviteFetches, "inviteRefreshing"},
    };
    for (const Case& c : cases) {
        AccountWorld world;
        world.traffic = {record(1, 1, "1")};
        world.invites.codes = {code("AB12")};
        QWidget* page = c.make(world);
        AccountHost host(page);
        settleAccount();
        // The baseline: opening the page has fetched once, so a later count of 2 is due to the
        // pull.
        ASSERT_EQ(world.*c.fetches, 1) << c.name;
        auto* column = page->findChild<ScrollColumn*>(QString::fromLatin1(c.column));
        ASSERT_NE(column, nullptr) << c.name;
        // The wheel rests at the next turn of the event loop.
        column->findChild<PullToRefresh*>()->setRestDelay(std::chrono::milliseconds(0));
        // An angle delta of 120 is one notch of an ordinary wheel, and a positive one scrolls
        // towards the top. The list is already there, so the notches pull past it. sendEvent
        // delivers at once, so all three arrive before the event loop can run the rest delay, and
        // they count as one pull.
        for (int notch = 0; notch < 3; ++notch) {
            QWheelEvent wheel(QPointF(20, 20), column->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(column, &wheel);
        }
        // Set before the event loop runs again. The rest delay ends inside settleAccount, so the
        // fetch it starts is already held back and the indicator can be observed while the answer
        // is outstanding.
        world.holdLists = true;
        settleAccount();
        EXPECT_EQ(world.*c.fetches, 2) << c.name;
        EXPECT_TRUE(column->isVisible()) << c.name;
        auto* refreshing = page->findChild<QWidget*>(QString::fromLatin1(c.refreshing));
        ASSERT_NE(refreshing, nullptr) << c.name;
        EXPECT_TRUE(refreshing->isVisible()) << c.name;
        world.holdLists = false;
        EXPECT_TRUE(waitUntil([&] { return !refreshing->isVisible(); })) << c.name;
        EXPECT_TRUE(column->isVisible()) << c.name;
        // Still 2 after the answer has come: the three notches caused a single fetch.
        EXPECT_EQ(world.*c.fetches, 2) << c.name;
    }
}

// Each TEST_F gets a new fixture and so a new world, but the rows of a loop inside one test share
// it and must reset what they change.
struct InviteCodePageTest : ::testing::Test {
    AccountWorld world;
    InviteCodePageTest() { world.invites.stat = {5, 12345, 600, 20}; }
};

TEST_F(InviteCodePageTest, StatisticsWithFourTwoAndNoNumbers)
{
    struct Case {
        const char* name;
        QList<qint64> stat;
        QStringList values;
    };
    // The page shows the numbers in a different order from stat, whose positions are count, total
    // commission, pending commission and rate. The commissions are in hundredths, so 12345 reads
    // ¥123.45 and 600 reads ¥6.00. With two numbers, the rate and the pending sum fall back to
    // zero.
    const QList<Case> cases{
        {"four", {5, 12345, 600, 20},
            {QStringLiteral("5"), QStringLiteral("20%"), QStringLiteral("¥123.45"), QStringLiteral("¥6.00")}},
        {"two", {5, 12345},
            {QStringLiteral("5"), QStringLiteral("0%"), QStringLiteral("¥123.45"), QStringLiteral("¥0.00")}},
        {"none", {}, {QStringLiteral("0"), QStringLiteral("0%"), QStringLiteral("¥0.00"), QStringLiteral("¥0.00")}},
    };
    for (const Case& c : cases) {
        world.invites.stat = c.stat;
        auto* page = new InviteCodePage(world.context);
        AccountHost host(page);
        settleAccount();
        QStringList values;
        for (const char* name :
            {"inviteCountValue", "commissionRateValue", "totalCommissionValue", "pendingCommissionValue"}) {
            // value(0) yields an empty string when the label is missing, so the row fails in the
            // comparison below instead of reading past the end of the list.
            values.append(textsOf(page, QString::fromLatin1(name)).value(0));
        }
        EXPECT_EQ(values, c.values) << c.name;
    }
}

TEST_F(InviteCodePageTest, NineCodesMayGrowTenMayNot)
{
    for (int count : {9, 10}) {
        world.invites.codes.clear();
        for (int i = 0; i < count; ++i) {
            world.invites.codes.append(code("C"));
        }
        auto* page = new InviteCodePage(world.context);
        AccountHost host(page);
        settleAccount();
        // At ten codes the button must not exist at all; one that was merely hidden or disabled
        // would still be found and fail the test.
        EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("createInviteCode")) != nullptr, count == 9) << count;
    }
}

TEST_F(InviteCodePageTest, ASecondCreationWithinThreeSecondsIsRefused)
{
    auto* page = new InviteCodePage(world.context);
    AccountHost host(page);
    settleAccount();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("createInviteCode")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(world.creations, 1);
    EXPECT_EQ(host.snack(), QStringLiteral("Invitation code created successfully"));
    // The new code is on screen without a manual refresh, since the list was empty before the
    // click.
    EXPECT_EQ(textsOf(page, QStringLiteral("inviteCode")), QStringList{QStringLiteral("NEW1")});
    // 2500 ms after the accepted click is inside the three-second wait: the click leads to a
    // message but no request.
    world.f.scheduler.fakeClock().advanceMs(2500);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("createInviteCode")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(world.creations, 1);
    EXPECT_EQ(host.snack(), QStringLiteral("Do not create invitation codes frequently"));
    // Brings the time since the accepted click to exactly 3000 ms, which passes. Had the refused
    // click restarted the wait, only 500 ms would have gone by.
    world.f.scheduler.fakeClock().advanceMs(500);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("createInviteCode")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(world.creations, 2);
}

TEST_F(InviteCodePageTest, AFailedCreationStillArmsTheGuard)
{
    world.createFailure = QStringLiteral("Too many codes");
    auto* page = new InviteCodePage(world.context);
    AccountHost host(page);
    settleAccount();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("createInviteCode")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(host.snack(), QStringLiteral("Failed to create invitation code: Too many codes"));
    // A failed creation switches the whole page to its error state, so the retry below is needed
    // to bring the create button back.
    EXPECT_EQ(page->findChild<LoadStateView*>()->state(), LoadStateView::State::error);
    world.createFailure.clear();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("inviteRetry")), Qt::LeftButton);
    settleAccount();
    // One second after the failed attempt is still too soon, because the wait starts with the
    // click and not with a success. The count stays at 1, which is the failed request itself.
    world.f.scheduler.fakeClock().advanceMs(1000);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("createInviteCode")), Qt::LeftButton);
    settleAccount();
    EXPECT_EQ(world.creations, 1);
    EXPECT_EQ(host.snack(), QStringLiteral("Do not create invitation codes frequently"));
}

TEST_F(InviteCodePageTest, CopyTextWithAndWithoutTheLink)
{
    world.invites.codes = {code("AB12CD")};
    struct Case {
        const char* name;
        QString link;
        bool failRemote;
        QString copied;
    };
    // In the last row a link is set but the configuration cannot be fetched, so the bare code is
    // copied, just as with an empty link. The link is used as it stands, including its "#" part.
    const QList<Case> cases{
        {"a link", QStringLiteral("https://example.org/#/register?code="), false,
            QStringLiteral("https://example.org/#/register?code=AB12CD")},
        {"an empty link", QString(), false, QStringLiteral("AB12CD")},
        {"the configuration failed", QStringLiteral("https://example.org/r="), true, QStringLiteral("AB12CD")},
    };
    for (const Case& c : cases) {
        world.remote.inviteLink = c.link;
        world.failRemote = c.failRemote;
        // The rows share one world, so a text copied by an earlier row would otherwise remain in
        // the list and break the comparison with a single entry.
        world.services.copied.clear();
        auto* page = new InviteCodePage(world.context);
        AccountHost host(page);
        settleAccount();
        QTest::mouseClick(page->findChild<IconButton*>(QStringLiteral("copyInviteCode")), Qt::LeftButton);
        settleAccount();
        EXPECT_EQ(world.services.copied, QStringList{c.copied}) << c.name;
        EXPECT_EQ(host.snack(), QStringLiteral("Invitation code copied to clipboard")) << c.name;
    }
}

}  // namespace
}  // namespace veskar
