#include "fakes/FakeClock.h"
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

/// Panel answers the test hands out one by one, in the order the requests were made.
template<typename T> class PendingAnswers {
public:
    struct Pending {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        OutcomeSignal signal;
        bool force = false;
    };

    QCoro::Task<T> ask(bool force = false)
    {
        auto pending = std::make_shared<Pending>();
        pending->force = force;
        m_all.push_back(pending);
        if (!pending->done) {
            co_await qCoro(&pending->signal, &OutcomeSignal::settled);
        }
        if (pending->error) {
            std::rethrow_exception(pending->error);
        }
        co_return T(*pending->value);
    }

    int count() const { return int(m_all.size()); }
    bool forced(int i) const { return m_all.at(i)->force; }
    void answer(int i, T value)
    {
        m_all.at(i)->value = std::move(value);
        settle(i);
    }
    void fail(int i, const char* text)
    {
        m_all.at(i)->error = std::make_exception_ptr(std::runtime_error(text));
        settle(i);
    }

private:
    void settle(int i)
    {
        m_all.at(i)->done = true;
        emit m_all.at(i)->signal.settled();
        // The callers resume over a few turns of the event loop.
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
        }
    }
    std::deque<std::shared_ptr<Pending>> m_all;
};

SubscribeResponse subscription(const char* url)
{
    SubscribeResponse r;
    r.data.subscribeUrl = QString::fromLatin1(url);
    return r;
}

/// A call started now that the test checks later: whether it ended and with what failure.
struct Call {
    bool done = false;
    QString failure;
};

QCoro::Task<void> track(QCoro::Task<void> task, std::shared_ptr<Call> call)
{
    try {
        co_await std::move(task);
    } catch (const std::exception& e) {
        call->failure = QString::fromUtf8(e.what());
    }
    call->done = true;
}

struct SubscribeFixture : ::testing::Test {
    FakeClock clock;
    PendingAnswers<SubscribeResponse> panel;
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
    notifier.clearSubscribeInfo();
    EXPECT_TRUE(waitUntil([&] { return forced->done; }));
    EXPECT_TRUE(forced->failure.isEmpty());
    panel.answer(0, subscription("https://old/s"));
    EXPECT_TRUE(plain->done);
    EXPECT_FALSE(notifier.value().has_value());
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(panel.count(), 1);
}

TEST_F(SubscribeFixture, ForcedCallerWaitingAtAClearSucceedsEvenWhenTheRequestFails)
{
    auto plain = start(false);
    auto forced1 = start(true);
    panel.answer(0, subscription("https://a/1"));
    ASSERT_EQ(panel.count(), 2);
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
        if (answers.count() == 2) {
            answers.answer(1, subscription("https://a/s"));
        }
        EXPECT_TRUE(second->done);
    }
}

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
    EXPECT_EQ(changes.count(), 1);
    EXPECT_FALSE(subs.value() || user.value());
}

TEST(PaymentSuccessNotifierTest, TwoCallsComeBackToTheStartAndAreTwoChanges)
{
    PaymentSuccessNotifier notifier;
    QSignalSpy changes(&notifier, &PaymentSuccessNotifier::changed);
    notifier.notifyPaymentSuccess();
    notifier.notifyPaymentSuccess();
    EXPECT_FALSE(notifier.value());
    EXPECT_EQ(changes.count(), 2);
}

}  // namespace
}  // namespace veskar
