/*
 * Checks how updateStatus() brings the autostart entry in line with the setting, by counting the
 * writes a fake entry receives. Its return value tells whether the entry ends up as wanted, which
 * includes the case where nothing had to be written.
 */
#include "fakes/FakeAutoLaunch.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The entry is written only when it differs from the setting, and the setting wins.
TEST(AutoLaunch, UpdateStatusWritesOnlyWhatDiffers)
{
    struct Case {
        const char* what;
        QString entryPath;
        bool switchedOff;
        bool wanted;
        int enables;
        int disables;
        bool enabledAfter;
    };
    const QString here = QStringLiteral("/opt/quorvel/quorvel");
    // An entry counts as enabled only with this program's path and while not switched off. A moved
    // program therefore costs one enable, while an entry the user switched off already satisfies
    // "off" and is not removed.
    const Case cases[] = {
        {"on, entry present and approved", here, false, true, 0, 0, true},
        {"on, program moved", QStringLiteral("/old/quorvel"), false, true, 1, 0, true},
        {"on, switched off in the system's list", here, true, true, 1, 0, true},
        {"on, no entry", QString(), false, true, 1, 0, true},
        {"off, no entry", QString(), false, false, 0, 0, false},
        {"off, entry present", here, false, false, 0, 1, false},
        {"off, entry switched off by the user", here, true, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        FakeAutoLaunch entry(here);
        entry.entryPath = c.entryPath;
        entry.switchedOff = c.switchedOff;
        EXPECT_TRUE(entry.updateStatus(c.wanted)) << c.what;
        EXPECT_EQ(entry.enables, c.enables) << c.what;
        EXPECT_EQ(entry.disables, c.disables) << c.what;
        EXPECT_EQ(entry.isEnabled(), c.enabledAfter) << c.what;
    }
}

TEST(AutoLaunch, UpdateStatusReportsAnEntryThatCouldNotBeWritten)
{
    FakeAutoLaunch entry;
    // Failing writes matter only if one is needed.
    entry.failing = true;
    EXPECT_FALSE(entry.updateStatus(true));
    EXPECT_TRUE(entry.updateStatus(false));  // nothing to change
}

}  // namespace
}  // namespace veskar
