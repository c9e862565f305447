/*
 * Checks the rules that decide whether a startup entry counts as on, using plain values instead of
 * the registry. The command text comes from runCommandFor, the approval bytes from
 * enabledApprovalValue or by hand, and startupEntryEnabled judges both against the program's path.
 */
#include "platform/win32/StartupApproval.h"

#include <gtest/gtest.h>

namespace veskar::win32 {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* kPath = R"(C:\Program Files\Quorvel\Quorvel.exe)";

TEST(StartupApproval, RunValueIsTheQuotedPath)
{
    EXPECT_EQ(runCommandFor(kPath), R"("C:\Program Files\Quorvel\Quorvel.exe")");
}

TEST(StartupApproval, EnabledValueIsTwelveBytesStartingWithTwo)
{
    EXPECT_EQ(enabledApprovalValue(), (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(approvalAllowsStart(enabledApprovalValue()));
}

TEST(StartupApproval, EntryCountsWhenItStartsThisProgramAndIsNotSwitchedOff)
{
    struct Case {
        const char* what;
        std::optional<std::string> run;
        std::optional<Bytes> approval;
        bool enabled;
    };
    const std::string quoted = runCommandFor(kPath);
    // The Run text must equal the quoted path exactly, so added arguments or missing quotes turn
    // the entry off. The approval matters only from two bytes on, where the lowest bit of the
    // first byte means off: {3} is ignored, {1, 0} switches off, and a first byte of 6 leaves the
    // entry on.
    const Case cases[] = {
        {"no Run value", std::nullopt, std::nullopt, false},
        {"no Run value, approval enabled", std::nullopt, enabledApprovalValue(), false},
        {"approval absent", quoted, std::nullopt, true},
        {"approval empty", quoted, Bytes{}, true},
        {"approval one byte with the off bit", quoted, Bytes{3}, true},
        {"approval enabled", quoted, enabledApprovalValue(), true},
        {"approval switched off by the user", quoted, Bytes{3, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 1, 2, 3, 4}, false},
        {"approval with only the off bit", quoted, Bytes{1, 0}, false},
        {"approval with an even first byte", quoted, Bytes{6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"program moved", std::string(R"("C:\Old\Quorvel\Quorvel.exe")"), enabledApprovalValue(), false},
        {"same path without quotes", std::string(kPath), enabledApprovalValue(), false},
        {"same path with arguments", quoted + " --silent", std::nullopt, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startupEntryEnabled(c.run, c.approval, kPath), c.enabled) << c.what;
    }
}

}  // namespace
}  // namespace veskar::win32
