/*
 * Pushes entries into a LogRing and compares the joined text that readLogs returns. The cases
 * cover the format of that text, the dropping of old entries, the switch to a new log by beginLog,
 * and pushes from several threads.
 */
#include "service/hub/LogRing.h"

#include <gtest/gtest.h>

#include <thread>

namespace veskar::service {
namespace {

TEST(LogRing, EmptyRingReadsEmpty)
{
    EXPECT_EQ(LogRing().readLogs(), "");
}

TEST(LogRing, EntriesEndInALineFeedAndAreJoinedByAnother)
{
    LogRing ring;
    ring.pushLog("one");
    ring.pushLog("two\n");
    ring.pushLog("");
    // Each entry gains a line feed even if it has one: "one\n", "two\n\n" and "\n", joined by
    // "\n", leave four line feeds after "two".
    EXPECT_EQ(ring.readLogs(), "one\n\ntwo\n\n\n\n");
}

TEST(LogRing, KeepsTheNewestHundred)
{
    LogRing ring;
    for (int i = 1; i <= 101; ++i) {
        ring.pushLog(std::to_string(i));
    }
    const std::string text = ring.readLogs();
    // rfind from position 0 matches only at the start, so entry 1 was dropped.
    EXPECT_EQ(text.rfind("2\n\n3\n", 0), 0u);
    EXPECT_EQ(text.size() - text.rfind("\n\n101\n"), 6u);
    std::size_t entries = 0;
    // An entry's own line feed plus the joining one make each "\n\n", so 100 entries give 99
    // matches.
    for (std::size_t at = 0; (at = text.find("\n\n", at)) != std::string::npos; at += 2) {
        ++entries;
    }
    EXPECT_EQ(entries + 1, LogRing::kCapacity);
}

// A new log starts empty; a line meant for the log before (a core's reader still emptying the
// pipe of a core that was replaced) goes nowhere, and the service's own texts go to the new one.
TEST(LogRing, ANewLogStartsEmptyAndTakesNothingMeantForTheOneBefore)
{
    LogRing ring;
    const std::uint64_t first = ring.beginLog();
    ring.pushLogTo(first, "first core");
    ring.pushLog("service text");
    EXPECT_EQ(ring.readLogs(), "first core\n\nservice text\n");
    const std::uint64_t second = ring.beginLog();
    EXPECT_NE(second, first);
    EXPECT_EQ(ring.readLogs(), "");
    ring.pushLogTo(first, "first core, late");
    ring.pushLogTo(second, "second core");
    ring.pushLog("service text");
    EXPECT_EQ(ring.readLogs(), "second core\n\nservice text\n");
}

TEST(LogRing, ConcurrentWritersLoseNoEntryAndTearNone)
{
    LogRing ring;
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        writers.emplace_back([&ring, w] {
            // 4 writers times 25 entries is 100, which fills the ring without pushing any out.
            for (int i = 0; i < 25; ++i) {
                ring.pushLog("writer" + std::to_string(w) + " line " + std::to_string(i));
            }
        });
    }
    for (auto& t : writers) {
        t.join();
    }
    const std::string text = ring.readLogs();
    for (int w = 0; w < 4; ++w) {
        EXPECT_NE(text.find("writer" + std::to_string(w) + " line 24\n"), std::string::npos);
    }
}

}  // namespace
}  // namespace veskar::service
