/*
 * Checks the rhythm in which ConnectionsPoller reads the core's list: a frame, a read, a pause of
 * one second after the reply, then a frame again. Each test scripts the replies first, then makes
 * and starts the poller and moves the clock and the frames by hand. Lists that get through are
 * collected by the callback, while the fake core counts reads and records commands. Failed
 * replies, closing, and a poller destroyed early are checked against that same rhythm.
 */
#include "pages/connections/ConnectionsPoller.h"
#include "ConnectionsWorld.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

#include <memory>

namespace veskar {
namespace {

using namespace std::chrono_literals;

struct Polling : ConnectionsWorld {
    // Kept apart from construction so that a test can set up the script and the gate before a
    // poller exists.
    void make()
    {
        poller = std::make_unique<ConnectionsPoller>(state.scheduler, frame, actions,
            [this](const QList<Connection>& list) { taken.append(list); });
    }
    // Gives an empty list both when nothing was taken and when the last list was empty, so the
    // tests check the size of taken first.
    QStringList lastIds() const
    {
        QStringList ids;
        if (!taken.isEmpty()) {
            for (const Connection& c : taken.last()) {
                ids.append(c.id);
            }
        }
        return ids;
    }

    QList<QList<Connection>> taken;
    // Declared last so that it is destroyed first, while the list its callback appends to and the
    // fakes it was given still exist.
    std::unique_ptr<ConnectionsPoller> poller;
};

const QString kOne = QStringLiteral("1");
const QString kTwo = QStringLiteral("2");

TEST(ConnectionsPoller, ReadsAfterAFrameThenAPauseAfterEachReply)
{
    Polling w;
    w.actions.script = {QList<Connection>{connectionOf(kOne)}, QList<Connection>{connectionOf(kTwo)}};
    w.make();
    w.poller->start();
    EXPECT_EQ(w.actions.reads, 0) << "the first read waits for a frame";
    w.frame.drawFrame();
    ASSERT_TRUE(waitUntil([&] { return w.taken.size() == 1; }));
    EXPECT_EQ(w.lastIds(), QStringList{kOne});
    EXPECT_TRUE(w.poller->waiting());
    w.state.scheduler.advance(999ms);
    // After 999 ms no read has even asked for a frame. The last millisecond ends the pause, and
    // the read after it waits for a frame like the first one.
    EXPECT_EQ(w.frame.waiting(), 0);
    w.state.scheduler.advance(1ms);
    w.frame.drawFrame();
    ASSERT_TRUE(waitUntil([&] { return w.taken.size() == 2; }));
    EXPECT_EQ(w.lastIds(), QStringList{kTwo});
}

// An unreadable reply stands for every reply the core bridge cannot turn into a list: the empty
// text of a request the core let time out fails the same way (see ClashCoreTest).
TEST(ConnectionsPoller, AnUnreadableReplyKeepsTheListAndReadingGoesOn)
{
    Polling w;
    // An entry of nullopt makes the fake throw instead of returning, and it leaves the last good
    // list as it was.
    w.actions.script = {QList<Connection>{connectionOf(kOne)}, std::nullopt, std::nullopt,
        QList<Connection>{connectionOf(kTwo)}};
    w.make();
    w.poller->start();
    w.frame.drawFrame();
    ASSERT_TRUE(waitUntil([&] { return w.taken.size() == 1; }));
    for (int unreadable = 0; unreadable < 2; ++unreadable) {
        w.state.scheduler.advance(1000ms);
        w.frame.drawFrame();
        ASSERT_TRUE(waitUntil([&] { return w.poller->waiting(); })) << "after unreadable reply " << unreadable;
        // The callback is not run for a failed reply, so the view keeps its list, yet waiting()
        // shows that the next pause has begun.
        EXPECT_EQ(w.taken.size(), 1);
    }
    w.state.scheduler.advance(1000ms);
    w.frame.drawFrame();
    ASSERT_TRUE(waitUntil([&] { return w.taken.size() == 2; }));
    EXPECT_EQ(w.lastIds(), QStringList{kTwo});
    EXPECT_EQ(w.actions.reads, 4);
}

struct CloseCase {
    const char* name;
    bool all;
    QString sent;
};

TEST(ConnectionsPoller, ClosingReadsTheListAgainAtOnceWithoutASecondPause)
{
    const CloseCase cases[] = {
        {"one", false, QStringLiteral("close:1")},
        {"all", true, QStringLiteral("closeAll")},
    };
    for (const CloseCase& c : cases) {
        Polling w;
        w.actions.script = {QList<Connection>{connectionOf(kOne), connectionOf(kTwo)},
            QList<Connection>{connectionOf(kTwo)}};
        w.make();
        w.poller->start();
        w.frame.drawFrame();
        ASSERT_TRUE(waitUntil([&] { return w.taken.size() == 1; })) << c.name;
        // Taken while the pause after the first reply is running, so the count includes that
        // pause.
        const std::size_t armed = w.state.scheduler.armedCount();
        if (c.all) {
            w.poller->closeConnections();
        } else {
            w.poller->closeConnection(kOne);
        }
        EXPECT_EQ(w.actions.sent, QStringList{c.sent}) << c.name;
        // Neither the clock nor a frame is moved after the close, so the second list can only come
        // from a read made at once.
        ASSERT_TRUE(waitUntil([&] { return w.taken.size() == 2; })) << c.name;
        EXPECT_EQ(w.lastIds(), QStringList{kTwo}) << c.name;
        EXPECT_EQ(w.frame.waiting(), 0) << c.name;
        // The pause after this reply takes the place of the one that was running. One more timer
        // here would mean two rounds of polling side by side.
        EXPECT_EQ(w.state.scheduler.armedCount(), armed) << c.name;
    }
}

TEST(ConnectionsPoller, AReplyAfterThePollerIsGoneIsDropped)
{
    Polling w;
    ReplyGate gate;
    w.actions.gate = &gate;
    w.actions.script = {QList<Connection>{connectionOf(kOne)}};
    w.make();
    w.poller->start();
    w.frame.drawFrame();
    EXPECT_EQ(w.actions.reads, 1);
    // The read has begun and is held at the gate, so the poller goes away with a reply still owed
    // to it.
    w.poller.reset();
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return w.actions.answered == 1; }));
    // The fake counts an answer just before it returns it, so the event loop runs once more to let
    // the reply travel as far as it can.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.taken.isEmpty());
    EXPECT_EQ(w.state.scheduler.armedCount(), 0u);
}

// Here the poller goes before the frame, so the read it had queued must not reach the core when
// the frame is drawn.
TEST(ConnectionsPoller, NothingIsReadOnceThePollerIsGone)
{
    Polling w;
    w.make();
    w.poller->start();
    w.poller.reset();
    w.frame.drawFrame();
    EXPECT_EQ(w.actions.reads, 0);
}

}  // namespace
}  // namespace veskar
