/*
 * Checks the helper service's text and table logic without running a command or touching a real
 * service. One group covers the service's life: reading the output of an sc query, building the
 * command line that registers the service, and judging the result of launching it. The other
 * covers identifying processes: parsing a pid, comparing executable paths, and finding who owns a
 * listening port or one end of a TCP connection. All inputs are literals, so the expected strings
 * and tables below are the exact contract.
 */
#include "platform/win32/HelperServiceCommands.h"

#include <gtest/gtest.h>

namespace veskar::win32 {
namespace {

constexpr const char* kRunningQuery = "\r\nSERVICE_NAME: tolmirHelperService \r\n"
                                      "        TYPE               : 10  WIN32_OWN_PROCESS  \r\n"
                                      "        STATE              : 4  RUNNING \r\n"
                                      "                                (STOPPABLE, NOT_PAUSABLE, IGNORES_SHUTDOWN)\r\n"
                                      "        WIN32_EXIT_CODE    : 0  (0x0)\r\n";
constexpr const char* kStoppedQuery = "\r\nSERVICE_NAME: tolmirHelperService \r\n"
                                      "        TYPE               : 10  WIN32_OWN_PROCESS  \r\n"
                                      "        STATE              : 1  STOPPED \r\n";
constexpr const char* kMissingQuery = "[SC] EnumQueryServicesStatus:OpenService FAILED 1060:\r\n\r\n"
                                      "The specified service does not exist as an installed service.\r\n";

TEST(ScQuery, ReadsStateFromExitCodeAndOutput)
{
    // Both queries exit with 0, so only the STATE line tells running from stopped.
    EXPECT_EQ(parseScQuery(0, kRunningQuery), ScQueryState::running);
    EXPECT_EQ(parseScQuery(0, kStoppedQuery), ScQueryState::stopped);
    EXPECT_EQ(parseScQuery(1060, kMissingQuery), ScQueryState::missing);
    // A failing query is "missing" whatever it printed.
    EXPECT_EQ(parseScQuery(5, kRunningQuery), ScQueryState::missing);
}

TEST(RegisterService, BuildsTheElevatedCommandLine)
{
    // The blank in the path is why binPath needs its quotes in every expected command. The blank
    // after "binPath=" and "start=" is required by sc itself.
    const std::string helper = R"(C:\Program Files\Veskar\VeskarHelperService.exe)";
    // The && starts the service only if creating it succeeded. When a SID is recorded, that step
    // sits between the two, so the value exists before the service first runs.
    EXPECT_EQ(registerServiceParameters("tolmirHelperService", helper, false, ""),
        R"(/c sc create tolmirHelperService binPath= "C:\Program Files\Veskar\VeskarHelperService.exe" start= auto && sc start tolmirHelperService)");
    // The single & lets the next command run whatever the one before returned: taskkill fails when
    // no helper is running, and that must not keep the service from being deleted and created
    // again.
    EXPECT_EQ(registerServiceParameters("tolmirHelperService", helper, true, ""),
        R"(/c taskkill /F /IM VeskarHelperService.exe & sc delete tolmirHelperService & sc create tolmirHelperService binPath= "C:\Program Files\Veskar\VeskarHelperService.exe" start= auto && sc start tolmirHelperService)");
    // The installing user is recorded where only administrators may write.
    EXPECT_EQ(registerServiceParameters("tolmirHelperService", helper, false, "S-1-5-21-100-200-300-1001"),
        R"(/c sc create tolmirHelperService binPath= "C:\Program Files\Veskar\VeskarHelperService.exe" start= auto && reg add "HKLM\SYSTEM\CurrentControlSet\Services\tolmirHelperService\Parameters" /v AllowedSid /t REG_SZ /d S-1-5-21-100-200-300-1001 /f && sc start tolmirHelperService)");
    // Anything else never reaches the command line.
    EXPECT_EQ(registerServiceParameters("tolmirHelperService", helper, false, "S-1-5-18 & calc"),
        registerServiceParameters("tolmirHelperService", helper, false, ""));
}

TEST(RegisterService, OnlyWellFormedSidsAreRecorded)
{
    struct Case {
        const char* text;
        bool sid;
    };
    // The refused rows each break one part of the form: a missing, empty or trailing number, a
    // lower-case s, another revision, more digits than 32 bits can hold (12345678901 is above
    // 4294967295), or text after the SID.
    for (const Case c : {Case{"S-1-5-18", true}, Case{"S-1-5-21-1004336348-1177238915-682003330-512", true},
             Case{"", false}, Case{"S-1-", false}, Case{"S-1-5--18", false}, Case{"S-1-5-18-", false},
             Case{"s-1-5-18", false}, Case{"S-2-5-18", false}, Case{"S-1-5-12345678901", false},
             Case{"S-1-5-18 & calc", false}, Case{"Everyone", false}}) {
        EXPECT_EQ(isSidText(c.text), c.sid) << c.text;
    }
}

TEST(ShellExecuteResult, AnythingAboveThirtyTwoIsSuccess)
{
    struct Case {
        std::intptr_t code;
        bool ok;
    };
    // 32 and 33 lie on either side of the limit; ShellExecute reports its errors as values up to
    // 32.
    for (const Case c : {Case{0, false}, Case{2, false}, Case{5, false}, Case{32, false}, Case{33, true},
             Case{42, true}, Case{1000, true}}) {
        EXPECT_EQ(shellExecuteSucceeded(c.code), c.ok) << c.code;
    }
}

TEST(PidText, OnlyAPositiveDecimalNumberIsAPid)
{
    EXPECT_EQ(parsePid("1234"), 1234u);
    EXPECT_EQ(parsePid(" 1234\r\n"), 1234u);
    // Blanks are accepted around the number but not inside it. Zero is refused, and 99999999999
    // does not fit in 32 bits.
    for (const char* bad : {"", "  ", "abc", "12a", "-5", "0", "99999999999", "12 34"}) {
        EXPECT_FALSE(parsePid(bad).has_value()) << bad;
    }
}

TEST(SameExecutable, ComparesWindowsPathsLooselyButWholly)
{
    // Letter case and the direction of the slashes do not count. The refused pairs below show that
    // the folder and the complete file name do, and that an empty path matches no program.
    EXPECT_TRUE(sameExecutable(R"(C:\App\VeskarHelperService.exe)", "c:/app/veskarhelperservice.EXE"));
    EXPECT_FALSE(sameExecutable(R"(C:\Other\VeskarHelperService.exe)", R"(C:\App\VeskarHelperService.exe)"));
    EXPECT_FALSE(sameExecutable(R"(C:\App\VeskarHelperService.exe.bak)", R"(C:\App\VeskarHelperService.exe)"));
    EXPECT_FALSE(sameExecutable("", R"(C:\App\VeskarHelperService.exe)"));
}

TEST(PortOwners, MatchesTheWholePortOnly)
{
    // 1678 shares its leading digits with 16783 and must not match. Process 10 is listed twice for
    // the port but comes back once, and 13 follows as a second owner, in the order of the table.
    const std::vector<TcpListener> table{{16783, 10}, {167830 % 65536, 11}, {1678, 12}, {16783, 10}, {16783, 13},
        {16784, 14}};
    EXPECT_EQ(ownersOfPort(table, 16783), (std::vector<std::uint32_t>{10, 13}));
    EXPECT_TRUE(ownersOfPort(table, 9).empty());
}

TEST(HelperServiceCommands, AConnectionsOwnerIsMatchedOnBothEndsAndTheState)
{
    // 127.0.0.1 and 127.0.0.2 in network byte order (as the table and sockaddr_in hold them).
    const std::uint32_t one = 0x0100007F;
    // Same port but another loopback address, which makes it a different peer: matching on the
    // port alone would confuse the two.
    const std::uint32_t two = 0x0200007F;
    const TcpEnd application{one, 50000};
    const TcpEnd helper{one, 47890};
    // A loopback connection appears twice in the table, once from each end with the addresses
    // swapped. Asking for the application's end must give 10, not the helper's own 20.
    const TcpConnectionRow applicationRow{application, helper, kTcpStateEstablished, 10};
    const TcpConnectionRow helperRow{helper, application, kTcpStateEstablished, 20};
    const TcpConnectionRow listenerRow{{one, 50000}, {0, 0}, 2, 30};
    const TcpConnectionRow otherAddressRow{{two, 50000}, helper, kTcpStateEstablished, 40};
    struct Case {
        const char* name;
        std::vector<TcpConnectionRow> rows;
        TcpEnd from;
        std::optional<std::uint32_t> owner;
    };
    // An owner is returned only when an established row has exactly these two ends and names a
    // process. Owner 0 counts as none, and two different owners, 10 and 11, give nothing rather
    // than the first one found.
    const Case cases[] = {
        {"the application's connection", {helperRow, applicationRow, listenerRow}, application, 10},
        {"a peer on 127.0.0.2 with the application's port", {helperRow, applicationRow, otherAddressRow}, {two, 50000},
            40},
        {"the application's port seen from 127.0.0.2 without such a row", {helperRow, applicationRow}, {two, 50000},
            std::nullopt},
        {"a port that only has a listener", {helperRow, listenerRow}, {one, 50000}, std::nullopt},
        {"a connection closing", {{application, helper, 8, 10}}, application, std::nullopt},
        {"a row without an owner", {{application, helper, kTcpStateEstablished, 0}}, application, std::nullopt},
        {"two owners of one connection", {applicationRow, {application, helper, kTcpStateEstablished, 11}}, application,
            std::nullopt},
        {"to another port", {{application, {one, 47891}, kTcpStateEstablished, 10}}, application, std::nullopt},
        {"to another address", {{application, {two, 47890}, kTcpStateEstablished, 10}}, application, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ownerOfConnection(c.rows, c.from, helper), c.owner) << c.name;
    }
}

}  // namespace
}  // namespace veskar::win32
