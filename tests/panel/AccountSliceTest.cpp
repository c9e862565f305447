/*
 * Tests the objects that hold the signed-in account's data: subscription, user info, the lists and
 * the payment signal. PendingAnswers stands in for the panel, so a request stays open until the
 * test answers or fails it by index, 0 being the first one asked. Callers are followed through
 * shared Call records, which tell whether a call has ended and with what failure text. By varying
 * the order of calls, answers and clears, the tests fix which callers share a request, when a
 * forced call gets a newer one, and that an answer still on its way at a clear is dropped.
 */
#include "PendingAnswers.h"
#include "fakes/FakeClock.h"
#include "panel/AccountLists.h"
#include "panel/PaymentSuccessNotifier.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserDataNotifier.h"
#include "panel/UserInfoNotifier.h"
#include "support/AwaitTask.h"
#include "support/QtPrinting.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace veskar {
namespace {

SubscribeResponse subscription(const char* url)
{
    SubscribeResponse r;
    r.data.subscribeUrl = QString::fromLatin1(url);
    return r;
}

struct SubscribeFixture : ::testing::Test {
    FakeClock clock;
    PendingAnswers<SubscribeResponse> panel;
    // Declared after clock and panel because it is built from both. Members are destroyed in
    // reverse order, so the panel that the lambda reaches through this outlives the notifier.
    SubscribeInfoNotifier notifier{[this](bool force) { return panel.ask(force); }, clock};

    std::shared_ptr<Call> start(bool force)
    {
        auto call = std::make_shared<Call>();
        track(notifier.fetchSubscribeInfo(force), call);
        return call;
    }
};

TEST_F(SubscribeFixture, TwoUnforcedCallsShareOneRequest)
{
    auto first = start(false);
    auto second = start(false);
    ASSERT_EQ(panel.count(), 1);
    panel.answer(0, subscription("https://a/s"));
    EXPECT_TRUE(first->done && second->done);
    EXPECT_EQ(panel.count(), 1);
    EXPECT_EQ(notifier.value()->subscribeUrl, QStringLiteral("https://a/s"));
}

// A forced call is not served by a request that began before it. The three forced calls therefore
// wait for request 0 to end and then share request 1, which makes two requests for four calls.
TEST_F(SubscribeFixture, ForcedCallsMeanwhileChainExactlyOneMoreRequest)
{
    auto plain = start(false);
    auto forced1 = start(true);
    auto forced2 = start(true);
    auto forced3 = start(true);
    ASSERT_EQ(panel.count(), 1);
    panel.answer(0, subscription("https://a/1"));
    EXPECT_TRUE(plain->done);
    EXPECT_FALSE(forced1->done || forced2->done || forced3->done);
    ASSERT_EQ(panel.count(), 2);
    EXPECT_TRUE(panel.forced(1));
    panel.answer(1, subscription("https://a/2"));
    EXPECT_TRUE(forced1->done && forced2->done && forced3->done);
    EXPECT_EQ(panel.count(), 2);
    EXPECT_EQ(notifier.value()->subscribeUrl, QStringLiteral("https://a/2"));
}

// The same rule holds for a chained request: forced2 arrives while request 1 is running, so
// request 1 ends forced1 alone and forced2 waits for request 2.
TEST_F(SubscribeFixture, ForcedCallDuringTheChainedRequestChainsOneMore)
{
    auto plain = start(false);
    auto forced1 = start(true);
    panel.answer(0, subscription("https://a/1"));
    ASSERT_EQ(panel.count(), 2);
    auto forced2 = start(true);
    panel.answer(1, subscription("https://a/2"));
    EXPECT_TRUE(forced1->done);
    EXPECT_FALSE(forced2->done);
    ASSERT_EQ(panel.count(), 3);
    panel.answer(2, subscription("https://a/3"));
    EXPECT_TRUE(forced2->done);
    EXPECT_EQ(panel.count(), 3);
}

TEST_F(SubscribeFixture, FailureReachesTheCallersOfThatRequestOnly)
{
    auto plain1 = start(false);
    auto plain2 = start(false);
    auto forced = start(true);
    // A failure does not break the chain: request 1 still goes out for the forced caller, which
    // then gets its own failure text and not the first one. As neither request brought an answer,
    // the value stays empty.
    panel.fail(0, "first failed");
    EXPECT_EQ(plain1->failure, QStringLiteral("first failed"));
    EXPECT_EQ(plain2->failure, QStringLiteral("first failed"));
    EXPECT_FALSE(forced->done);
    panel.fail(1, "second failed");
    EXPECT_EQ(forced->failure, QStringLiteral("second failed"));
    EXPECT_FALSE(notifier.value().has_value());
}

TEST_F(SubscribeFixture, ClearDuringAFetchDropsTheLateAnswerAndEndsForcedCallers)
{
    QSignalSpy changes(&notifier, &SubscribeInfoNotifier::changed);
    auto plain = start(false);
    auto forced = start(true);
    // The forced call has no request of its own yet, so the clear ends it without a failure and no
    // second request is sent, as the final count of 1 shows.
    notifier.clearSubscribeInfo();
    // Waits instead of checking at once, which leaves the forced call room to finish after
    // clearSubscribeInfo has returned.
    EXPECT_TRUE(waitUntil([&] { return forced->done; }));
    EXPECT_TRUE(forced->failure.isEmpty());
    panel.answer(0, subscription("https://old/s"));
    EXPECT_TRUE(plain->done);
    EXPECT_FALSE(notifier.value().has_value());
    // No value was held before the clear and the late answer is dropped, so the value stayed empty
    // throughout and no change may be signalled.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(panel.count(), 1);
}

TEST_F(SubscribeFixture, ForcedCallerWaitingAtAClearSucceedsEvenWhenTheRequestFails)
{
    auto plain = start(false);
    auto forced1 = start(true);
    panel.answer(0, subscription("https://a/1"));
    ASSERT_EQ(panel.count(), 2);
    // Unlike in the test above, the forced caller's own request is already running when the clear
    // comes. The caller must still end without a failure text, although that request fails
    // afterwards.
    notifier.clearSubscribeInfo();
    panel.fail(1, "late failure");
    EXPECT_TRUE(forced1->done);
    EXPECT_TRUE(forced1->failure.isEmpty());
    EXPECT_FALSE(notifier.value().has_value());
}

TEST_F(SubscribeFixture, AFetchAfterAClearStartsAtOnceAndItsAnswerStands)
{
    auto before = start(false);
    notifier.clearSubscribeInfo();
    auto after = start(false);
    ASSERT_EQ(panel.count(), 2);
    // The answers come in reverse order: the request from before the clear is answered last and
    // would overwrite the new value if it were still accepted.
    panel.answer(1, subscription("https://new/s"));
    panel.answer(0, subscription("https://old/s"));
    EXPECT_EQ(notifier.value()->subscribeUrl, QStringLiteral("https://new/s"));
}

TEST_F(SubscribeFixture, UnforcedCallReusesAnAnswerUpToFiveMinutesOld)
{
    struct Case {
        qint64 ageMs;
        bool cleared;
        int requests;
    };
    // An answer exactly 300,000 ms old is still reused, so one request is enough; at 301,000 ms it
    // is too old and a second goes out. In the third row no time passes, but the clear has removed
    // the answer.
    const Case cases[] = {{300'000, false, 1}, {301'000, false, 2}, {0, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ageMs);
        FakeClock localClock;
        PendingAnswers<SubscribeResponse> answers;
        SubscribeInfoNotifier local([&answers](bool force) { return answers.ask(force); }, localClock);
        auto first = std::make_shared<Call>();
        track(local.fetchSubscribeInfo(false), first);
        answers.answer(0, subscription("https://a/s"));
        if (c.cleared) {
            local.clearSubscribeInfo();
        }
        localClock.advanceMs(c.ageMs);
        auto second = std::make_shared<Call>();
        track(local.fetchSubscribeInfo(false), second);
        EXPECT_EQ(answers.count(), c.requests);
        // A reused answer ends the second call without a request 1, so there is nothing to answer.
        // Otherwise the call stays open until this reply.
        if (answers.count() == 2) {
            answers.answer(1, subscription("https://a/s"));
        }
        EXPECT_TRUE(second->done);
    }
}

// User info has no reuse by age: joined shares the running request, but again, called after the
// answer, sends request 1 although a value is already held.
TEST(UserInfoNotifierTest, EveryUnforcedCallAsksWhenNoneRuns)
{
    PendingAnswers<UserInfoResponse> panel;
    UserInfoNotifier notifier([&panel] { return panel.ask(); });
    auto first = std::make_shared<Call>();
    track(notifier.fetchUserInfo(false), first);
    auto joined = std::make_shared<Call>();
    track(notifier.fetchUserInfo(false), joined);
    UserInfoResponse reply;
    reply.data.email = QStringLiteral("a@example.com");
    panel.answer(0, reply);
    EXPECT_TRUE(first->done && joined->done);
    auto again = std::make_shared<Call>();
    track(notifier.fetchUserInfo(false), again);
    EXPECT_EQ(panel.count(), 2);
    panel.answer(1, reply);
    EXPECT_EQ(notifier.value()->email, QStringLiteral("a@example.com"));
}

TEST(UserDataNotifierTest, ClearForgetsBothSlicesAndIsAChange)
{
    FakeClock clock;
    PendingAnswers<SubscribeResponse> subscriptions;
    PendingAnswers<UserInfoResponse> users;
    SubscribeInfoNotifier subs([&](bool force) { return subscriptions.ask(force); }, clock);
    UserInfoNotifier user([&] { return users.ask(); });
    UserDataNotifier data(user, subs);
    auto s = std::make_shared<Call>();
    track(subs.fetchSubscribeInfo(), s);
    subscriptions.answer(0, subscription("https://a/s"));
    auto u = std::make_shared<Call>();
    track(user.fetchUserInfo(), u);
    users.answer(0, UserInfoResponse{});
    ASSERT_TRUE(subs.value() && user.value());
    QSignalSpy changes(&data, &UserDataNotifier::changed);
    data.clearUserData();
    // Two slices are emptied, yet listeners of the combined object hear of one change.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(subs.value() || user.value());
}

/// The account's lists, each answered by the test.
struct ListsFixture : ::testing::Test {
    PendingAnswers<PlanResponse> plans;
    PendingAnswers<OrderResponse> orders;
    PendingAnswers<QList<Ticket>> tickets;
    PendingAnswers<QList<Notice>> notices;
    PendingAnswers<InviteCodeResponse> invites;
    PendingAnswers<QList<PaymentMethod>> methods;
    // The lambdas fill Fetches by position, so their order must match its fields. The member comes
    // last so that the PendingAnswers reached through this are built before it.
    AccountLists lists{AccountLists::Fetches{[this] { return plans.ask(); }, [this] { return orders.ask(); },
        [this] { return tickets.ask(); }, [this] { return notices.ask(); }, [this] { return invites.ask(); },
        [this] {
            return methods.ask();
        }}};

    static Notice notice(const char* title)
    {
        Notice n;
        n.title = QString::fromUtf8(title);
        return n;
    }
    // Moves the task into track, which records its end in the returned Call. Tests that do not
    // look at how a refresh ends ignore the result.
    static std::shared_ptr<Call> start(QCoro::Task<void> task)
    {
        auto call = std::make_shared<Call>();
        track(std::move(task), call);
        return call;
    }
};

TEST_F(ListsFixture, CallersMeanwhileShareOneRequestAndTheAnswerIsKept)
{
    QSignalSpy changes(&lists.notices(), &AccountSlice::changed);
    auto first = start(lists.notices().refresh());
    auto second = start(lists.notices().refresh());
    EXPECT_EQ(notices.count(), 1);
    notices.answer(0, {notice("a"), notice("b")});
    EXPECT_TRUE(first->done && second->done);
    ASSERT_TRUE(lists.notices().value());
    EXPECT_EQ(lists.notices().value()->size(), 2);
    EXPECT_EQ(changes.count(), 1);
    // Once none runs, a refresh asks again.
    auto third = start(lists.notices().refresh());
    ASSERT_EQ(notices.count(), 2);
    notices.answer(1, {notice("c")});
    EXPECT_TRUE(third->done);
    // The lists are independent: refreshing the notices asks for no other list.
    EXPECT_EQ(plans.count() + orders.count() + tickets.count() + invites.count() + methods.count(), 0);
}

TEST_F(ListsFixture, AFailedRefreshKeepsTheListItHad)
{
    start(lists.tickets().refresh());
    Ticket ticket;
    ticket.subject = QStringLiteral("s");
    tickets.answer(0, {ticket});
    auto failed = start(lists.tickets().refresh(true));
    tickets.fail(1, "Request failed");
    EXPECT_EQ(failed->failure, QStringLiteral("Request failed"));
    ASSERT_TRUE(lists.tickets().value());
    // On an empty list value(0) gives a default Ticket, so a lost entry shows up as a wrong
    // subject and not as an out-of-range access.
    EXPECT_EQ(lists.tickets().value()->value(0).subject, QStringLiteral("s"));
}

TEST_F(ListsFixture, SignOutForgetsEveryListAndDropsAnAnswerOnItsWay)
{
    FakeClock clock;
    PendingAnswers<SubscribeResponse> subscriptions;
    PendingAnswers<UserInfoResponse> users;
    SubscribeInfoNotifier subs([&](bool force) { return subscriptions.ask(force); }, clock);
    UserInfoNotifier user([&] { return users.ask(); });
    // Passing the lists as the third argument is what makes clearUserData reach them too.
    UserDataNotifier data(user, subs, &lists);
    start(lists.plans().refresh());
    plans.answer(0, PlanResponse{});
    start(lists.paymentMethods().refresh());
    methods.answer(0, QList<PaymentMethod>{PaymentMethod{}});
    start(lists.orders().refresh());
    ASSERT_TRUE(lists.plans().value() && lists.paymentMethods().value());
    QSignalSpy planChanges(&lists.plans(), &AccountSlice::changed);
    data.clearUserData();
    EXPECT_EQ(planChanges.count(), 1);
    // This request was sent before the clear, so its answer belongs to the account that signed out
    // and must not fill the list.
    orders.answer(0, OrderResponse{});
    EXPECT_FALSE(lists.plans().value() || lists.paymentMethods().value() || lists.orders().value());
    // The next account's request starts afresh.
    start(lists.orders().refresh());
    EXPECT_EQ(orders.count(), 2);
    orders.answer(1, OrderResponse{});
    EXPECT_TRUE(lists.orders().value());
}

TEST(PaymentSuccessNotifierTest, TwoCallsComeBackToTheStartAndAreTwoChanges)
{
    PaymentSuccessNotifier notifier;
    QSignalSpy changes(&notifier, &PaymentSuccessNotifier::changed);
    notifier.notifyPaymentSuccess();
    notifier.notifyPaymentSuccess();
    // The value flips with each call, so two payments bring it back to false. Listeners have to
    // react to the changed signal, because comparing values would miss the pair.
    EXPECT_FALSE(notifier.value());
    EXPECT_EQ(changes.count(), 2);
}

}  // namespace
}  // namespace veskar
