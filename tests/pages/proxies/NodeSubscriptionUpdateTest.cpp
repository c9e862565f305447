/*
 * Drives NodeSubscriptionUpdate with a lambda in place of the real synchronisation, so each
 * outcome is set by the test. The constructor takes the texts and that lambda, setReport collects
 * the status messages, and run returns a task that awaitTask carries to its end. One test walks a
 * table of outcomes; the other overlaps two runs to show that isRunning goes with a guard against
 * a second start.
 */
#include "pages/dashboard/NodeSubscriptionUpdate.h"
#include "support/AwaitTask.h"
#include "widgets/TestSupport.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using Message = ProxySelectorRules::MessageData;

Profile profile(const QString& id, const QString& url)
{
    Profile p;
    p.id = id;
    p.url = url;
    return p;
}

TEST(NodeSubscriptionUpdateTest, EachCaseEndsWithItsStatus)
{
    // The local profile exists but has no URL, and the table expects it to end with the same
    // message as an id that is not in the list.
    const QList<Profile> profiles{profile(u"remote"_s, u"https://example.org/sub"_s), profile(u"local"_s, {})};
    const Message updating{u"Updating node subscription..."_s, 3};
    struct Case {
        const char* name;
        std::optional<QString> current;
        std::optional<QString> failure;
        QList<Message> messages;
        // Counts calls of the synchronisation, not successes: a failed one still counts 1, because
        // the lambda records the profile before it throws.
        int updates;
    };
    const Case cases[] = {
        {"no_current_profile", std::nullopt, {}, {updating, {u"No found subscription"_s, 2}}, 0},
        {"profile_gone", u"gone"_s, {}, {updating, {u"Disable node subscription update"_s, 2}}, 0},
        {"local_profile", u"local"_s, {}, {updating, {u"Disable node subscription update"_s, 2}}, 0},
        {"updated", u"remote"_s, {}, {updating, {u"Node subscription updated successfully"_s, 1}}, 1},
        // The synchronisation's failure reads "Exception: " and its message.
        {"sync_failed", u"remote"_s, u"Download failed"_s,
            {updating, {u"Failed to update node subscription: Exception: Download failed"_s, 2}}, 1},
    };
    for (const Case& c : cases) {
        QList<Profile> updated;
        NodeSubscriptionUpdate run(englishTexts(), [&](const Profile& p) -> QCoro::Task<void> {
            updated.append(p);
            if (c.failure) {
                throw SubscriptionUpdateError(SubscriptionUpdateFailureKind::network, *c.failure);
            }
            // Makes the lambda a coroutine even where it awaits nothing, so the throw above is
            // kept in the task and surfaces when run awaits it.
            co_return;
        });
        QList<Message> messages;
        run.setReport([&](const Message& m) { messages.append(m); });
        awaitTask(run.run(c.current, profiles));
        EXPECT_EQ(messages, c.messages) << c.name;
        EXPECT_EQ(updated.size(), c.updates) << c.name;
        if (c.updates) {
            EXPECT_EQ(updated.first().id, u"remote"_s) << c.name;
        }
        EXPECT_FALSE(run.isRunning()) << c.name;
    }
}

TEST(NodeSubscriptionUpdateTest, APressWhileAnUpdateRunsStartsNoSecond)
{
    int started = 0;
    // The first update waits on a timer so the second press comes while it runs.
    NodeSubscriptionUpdate slow(englishTexts(), [&](const Profile&) -> QCoro::Task<void> {
        ++started;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(30);
        co_await timer;
    });
    const QList<Profile> profiles{profile(u"remote"_s, u"https://example.org/sub"_s)};
    const std::optional<QString> current = u"remote"_s;
    QList<Message> messages;
    slow.setReport([&](const Message& m) { messages.append(m); });
    // QCoro tasks start at once, so the lambda has already reached its timer when run returns and
    // isRunning holds before the event loop turns.
    auto first = slow.run(current, profiles);
    EXPECT_TRUE(slow.isRunning());
    awaitTask(slow.run(current, profiles));
    // The first task must end before the count is read, so that a second start which was merely
    // put off would show too.
    awaitTask(std::move(first));
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(slow.isRunning());
    EXPECT_EQ(messages.last().kind, 1);
    // Once it has ended, the button starts a new one.
    awaitTask(slow.run(current, profiles));
    EXPECT_EQ(started, 2);
}

}  // namespace
}  // namespace veskar
