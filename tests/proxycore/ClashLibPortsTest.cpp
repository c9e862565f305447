/*
 * Tests the ports that carry messages from any thread to the Qt event loop: a sender posts to a
 * number, and the callback given to open runs later, while events are processed. Names and
 * one-shot receiving build on the same ports and end with them. All tests share one instance, so
 * they close what they open.
 */
#include "proxycore/LibPorts.h"

#include "ClashLibTestLibrary.h"
#include "support/AwaitTask.h"

#include <gtest/gtest.h>

#include <thread>

namespace veskar {
namespace {

TEST(ClashLibPorts, MessagesFromOtherThreadsArriveInOrderOnTheEventLoop)
{
    auto& ports = LibPorts::instance();
    // Needs no lock, since the callback runs on the thread that waits below; the recorded ids
    // prove it.
    QStringList received;
    std::vector<std::thread::id> threads;
    const qint64 port = ports.open([&](const QVariant& message) {
        received.append(message.toString());
        threads.push_back(std::this_thread::get_id());
    });
    std::thread sender([&] {
        for (int i = 0; i < 100; ++i) {
            // The byte array is gone after this statement, long before delivery, so post has to
            // take its own copy.
            LibPorts::nativeApi().post(port, QByteArray::number(i).constData());
        }
    });
    // All 100 messages are posted before the event loop runs, so delivery does not need the
    // sending thread to be alive.
    sender.join();
    ASSERT_TRUE(waitUntil([&] { return received.size() == 100; }, 10000));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(received[i], QString::number(i));
    }
    for (const auto id : threads) {
        EXPECT_EQ(id, std::this_thread::get_id());
    }
    ports.close(port);
}

TEST(ClashLibPorts, ClosedPortsRefuseAndDropMessages)
{
    auto& ports = LibPorts::instance();
    int delivered = 0;
    const qint64 port = ports.open([&](const QVariant&) { ++delivered; });
    // True means accepted, not delivered: closing the port still drops this message.
    EXPECT_TRUE(ports.send(port, QStringLiteral("queued before the close")));
    ports.close(port);
    EXPECT_FALSE(ports.send(port, QStringLiteral("after")));
    EXPECT_FALSE(LibPorts::nativeApi().post(port, "after"));
    // Gives the queued message its chance to arrive, without which the zero below would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);

    const qint64 next = ports.open([](const QVariant&) {});
    EXPECT_GT(next, port) << "numbers are never reused";
    ports.close(next);
}

TEST(ClashLibPorts, NamesFindPortsUntilRemovedOrClosed)
{
    auto& ports = LibPorts::instance();
    const qint64 port = ports.open([](const QVariant&) {});
    ports.registerPortWithName(port, QStringLiteral("main"));
    EXPECT_EQ(ports.lookupPortByName(QStringLiteral("main")), port);
    ports.removePortNameMapping(QStringLiteral("main"));
    EXPECT_EQ(ports.lookupPortByName(QStringLiteral("main")), std::nullopt);
    // Registered again so that close, and not the explicit removal, has to clear the name.
    ports.registerPortWithName(port, QStringLiteral("main"));
    ports.close(port);
    EXPECT_EQ(ports.lookupPortByName(QStringLiteral("main")), std::nullopt);
}

TEST(ClashLibPorts, OneShotReceiveTakesTheFirstMessageAndClosesThePort)
{
    auto& ports = LibPorts::instance();
    qint64 used = 0;
    const QVariant first = awaitTask(ports.receiveOnce([&](qint64 port) {
        used = port;
        // Joined inside the callback, so both messages are posted before the receiver gets to the
        // first.
        std::thread([port] {
            LibPorts::nativeApi().post(port, "first");
            LibPorts::nativeApi().post(port, "second");
        }).join();
    }));
    EXPECT_EQ(first.toString(), QStringLiteral("first"));
    EXPECT_FALSE(ports.isOpen(used));

    // When the starting function throws, the error reaches the awaiting caller and the port is
    // closed all the same.
    EXPECT_THROW(awaitTask(ports.receiveOnce([&](qint64 port) {
        used = port;
        throw NativeLibraryError("no such symbol");
    })),
        NativeLibraryError);
    EXPECT_FALSE(ports.isOpen(used));
}

}  // namespace
}  // namespace veskar
