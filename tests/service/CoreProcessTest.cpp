#include "service/hub/CoreProcess.h"

#include "ServiceTestSupport.h"
#include "TestCoreDigest.h"
#include "service/hub/StartParams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veskar::service {
namespace {

using namespace veskar::service::test;

class CoreProcessTest : public ::testing::Test {
protected:
    std::string logs() const { return m_logs->readLogs(); }

    // The newest ring entry, without its line feed.
    std::string newestEntry() const
    {
        std::string text = logs();
        text.pop_back();
        const std::size_t cut = text.rfind("\n\n");
        return cut == std::string::npos ? text : text.substr(cut + 2);
    }

    bool waitForLog(const std::string& part, std::size_t times = 1) const
    {
        return waitUntil([&] { return countOf(logs(), part) >= times; });
    }

    std::unique_ptr<CoreLauncher> m_launcher = makeCoreLauncher();
    std::shared_ptr<LogRing> m_logs = std::make_shared<LogRing>();
    CoreProcess m_core{*m_launcher, m_logs, VESKAR_TEST_CORE_SHA256, ownFolder()};
};

TEST_F(CoreProcessTest, StartsTheCoreWithItsPortAndLogsItsStandardError)
{
    EXPECT_EQ(m_core.startCore({testCorePath(), "4242"}), "");
    ASSERT_TRUE(waitForLog("waiting\n")) << logs();
    EXPECT_TRUE(m_core.hasCore());
    const std::string text = logs();
    EXPECT_NE(text.find("test core started\n\nargc=2\n\narg1=[4242]\n"), std::string::npos) << text;
    // A stray byte is replaced and the lines after it are still logged.
    EXPECT_NE(text.find("bad \xEF\xBF\xBD byte\n\nwaiting\n"), std::string::npos) << text;
    if (nativePathRules() == PathRules::posix) {
        // Nothing but the standard descriptors reaches the core.
        EXPECT_NE(text.find("fds=0,1,2\n"), std::string::npos) << text;
    }
    const std::vector<long> pids = reportedPids(text);
    ASSERT_EQ(pids.size(), 1u);
    EXPECT_TRUE(processRuns(pids[0]));

    m_core.stopCore();
    EXPECT_FALSE(m_core.hasCore());
    EXPECT_FALSE(processRuns(pids[0]));
    // The last bytes without a line feed are logged when the pipe ends.
    EXPECT_TRUE(waitForLog("tail without line feed\n")) << logs();
}

TEST_F(CoreProcessTest, RefusedStartsAreLoggedAndLeaveTheRunningCoreAlone)
{
    ASSERT_EQ(m_core.startCore({testCorePath(), "4242"}), "");
    ASSERT_TRUE(waitForLog("waiting\n"));
    const long pid = reportedPids(logs()).at(0);

    const std::string self = ownExecutablePath();
    const std::string missing = inOwnFolder("no-such-core");
    const std::string outside = nativePathRules() == PathRules::windows ? std::string("C:\\windows\\system32\\cmd.exe")
                                                                        : std::string("/bin/sh");
    const std::string nested = inOwnFolder("sub") + (nativePathRules() == PathRules::windows ? "\\x" : "/x");
    struct Refusal {
        StartParams params;
        std::string reply;  // a prefix when it ends with "*"
    };
    const Refusal refusals[] = {
        {{self, "4242"}, "Unauthorized: core sha256 mismatch (" + self + ")"},
        {{missing, "4242"}, "Unauthorized: sha256 failed (*"},
        {{ownFolder(), "4242"}, "Unauthorized: core path outside the service folder (*"},
        {{outside, "4242"}, "Unauthorized: core path outside the service folder (" + outside + ")"},
        {{nested, "4242"}, "Unauthorized: core path outside the service folder (" + nested + ")"},
        {{"", "4242"}, "Unauthorized: core path outside the service folder ()"},
        {{testCorePath(), "4242 --config /tmp/x"}, "Unauthorized: core argument is not a port (*"},
        {{testCorePath(), ""}, "Unauthorized: core argument is not a port ()"},
        {{testCorePath(), "0"}, "Unauthorized: core argument is not a port (0)"},
        {{testCorePath(), "65536"}, "Unauthorized: core argument is not a port (65536)"},
        {{testCorePath(), "+80"}, "Unauthorized: core argument is not a port (+80)"},
        {{testCorePath(), "80\n"}, "Unauthorized: core argument is not a port (*"},
    };
    for (const auto& refusal : refusals) {
        const std::string reply = m_core.startCore(refusal.params);
        if (refusal.reply.back() == '*') {
            EXPECT_EQ(reply.rfind(refusal.reply.substr(0, refusal.reply.size() - 1), 0), 0u) << reply;
        } else {
            EXPECT_EQ(reply, refusal.reply);
        }
        EXPECT_EQ(newestEntry(), escapeControls(reply));
        EXPECT_TRUE(m_core.hasCore());
        EXPECT_TRUE(processRuns(pid)) << reply;
    }
}

TEST_F(CoreProcessTest, AnEmptyBuiltInDigestRefusesEveryStart)
{
    CoreProcess noDigest(*m_launcher, m_logs, "  ", ownFolder());
    EXPECT_EQ(noDigest.startCore({testCorePath(), "4242"}),
        "Unauthorized: core sha256 mismatch (" + testCorePath() + ")");
    EXPECT_FALSE(noDigest.hasCore());
}

TEST_F(CoreProcessTest, ANewStartReplacesTheTrackedCoreAndStopIsRepeatable)
{
    m_core.stopCore();
    ASSERT_EQ(m_core.startCore({testCorePath(), "1"}), "");
    ASSERT_TRUE(waitForLog("waiting\n", 1));
    ASSERT_EQ(m_core.startCore({testCorePath(), "2"}), "");
    ASSERT_TRUE(waitForLog("waiting\n", 2));
    const std::vector<long> pids = reportedPids(logs());
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_FALSE(processRuns(pids[0]));
    EXPECT_TRUE(processRuns(pids[1]));
    m_core.stopCore();
    m_core.stopCore();
    EXPECT_FALSE(processRuns(pids[1]));
    EXPECT_FALSE(m_core.hasCore());
}

#ifndef _WIN32
TEST_F(CoreProcessTest, ACoreThatExitsByItselfIsReapedAtOnce)
{
    ASSERT_EQ(m_core.startCore({testCorePath(), "4242"}), "");
    ASSERT_TRUE(waitForLog("waiting\n")) << logs();
    const long pid = reportedPids(logs()).at(0);
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    // A zombie still counts as running until its parent reaps it.
    EXPECT_TRUE(waitUntil([&] { return !processRuns(pid); }));
    m_core.stopCore();
    EXPECT_FALSE(m_core.hasCore());
}
#endif

#ifndef _WIN32
TEST_F(CoreProcessTest, ACoreStartedForAnotherUserHasThatUsersRightsAndTheNetworkCapabilitiesOnly)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "starting a core as another user needs root";
    }
    // A folder only root may write: a provider path the caller points into it through a link
    // writes nothing there.
    char name[] = "/tmp/veskar-root-only-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string folder = name;
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    const std::string target = folder + "/written";
    const auto own = [](const char* field) {
        return statusField(::getpid(), field);
    };
    // CAP_NET_BIND_SERVICE, CAP_NET_ADMIN and CAP_NET_RAW, and nothing else.
    const std::string network = "0000000000003400";
    struct Case {
        RequestCaller caller;
        std::string uids;
        std::string gids;
        std::string groups;
        std::string capabilities;
        std::string ambient;
        std::string noNewPrivileges;
        std::string write;
    };
    const Case cases[] = {
        {{"65534", 65534}, "65534\t65534\t65534\t65534", "65534\t65534\t65534\t65534", "65534", network, network, "1",
            "write=refused"},
        {{"4000123", 4000321}, "4000123\t4000123\t4000123\t4000123", "4000321\t4000321\t4000321\t4000321", "4000321",
            network, network, "1", "write=refused"},
        // Root asking: the core keeps the service's rights.
        {{"0", 0}, "0\t0\t0\t0", own("Gid"), own("Groups"), own("CapEff"), own("CapAmb"), own("NoNewPrivs"),
            "write=done"},
    };
    std::size_t started = 0;
    for (const Case& c : cases) {
        ::unlink(target.c_str());
        ::setenv("VESKAR_TEST_CORE_WRITE", target.c_str(), 1);
        const std::string reply = m_core.startCoreFor({testCorePath(), "4242"}, c.caller);
        ::unsetenv("VESKAR_TEST_CORE_WRITE");
        ASSERT_EQ(reply, "") << c.caller.user;
        ASSERT_TRUE(waitForLog("waiting\n", ++started)) << logs();
        const std::string text = logs();
        const long pid = reportedPids(text).back();
        EXPECT_EQ(statusField(pid, "Uid"), c.uids) << c.caller.user;
        EXPECT_EQ(statusField(pid, "Gid"), c.gids) << c.caller.user;
        EXPECT_EQ(statusField(pid, "Groups"), c.groups) << c.caller.user;
        EXPECT_EQ(statusField(pid, "CapEff"), c.capabilities) << c.caller.user;
        EXPECT_EQ(statusField(pid, "CapPrm"), c.capabilities) << c.caller.user;
        EXPECT_EQ(statusField(pid, "CapAmb"), c.ambient) << c.caller.user;
        EXPECT_EQ(statusField(pid, "NoNewPrivs"), c.noNewPrivileges) << c.caller.user;
        const std::size_t written = text.rfind("write=");
        ASSERT_NE(written, std::string::npos) << text;
        EXPECT_EQ(text.substr(written, text.find('\n', written) - written), c.write) << c.caller.user;
        EXPECT_EQ(::access(target.c_str(), F_OK) == 0, c.write == "write=done") << c.caller.user;
        m_core.stopCore();
    }
    ::unlink(target.c_str());
    ::rmdir(folder.c_str());
}
#endif

TEST_F(CoreProcessTest, OnlyTheUserWhoStartedTheCoreStopsItOrReadsItsLog)
{
    const RequestCaller owner{"4000123", 4000123};
    ASSERT_EQ(m_core.startCoreFor({testCorePath(), "4242"}, owner), "");
    ASSERT_TRUE(waitForLog("waiting\n")) << logs();
    const long pid = reportedPids(logs()).at(0);
    struct Caller {
        RequestCaller caller;
        bool allowed;
    };
    const Caller callers[] = {
        {{"4000124", 4000124}, false},
        {{ownUser(), 0}, true},
        {owner, true},
    };
    for (const Caller& c : callers) {
        EXPECT_EQ(m_core.readLogsFor(c.caller).has_value(), c.allowed) << c.caller.user;
    }
    EXPECT_FALSE(m_core.stopCoreFor({"4000124", 4000124}));
    EXPECT_TRUE(processRuns(pid));
    EXPECT_TRUE(m_core.stopCoreFor(owner));
    EXPECT_FALSE(processRuns(pid));
}

TEST_F(CoreProcessTest, CallerTextIsLoggedWithItsControlCharactersEscapedAndRepliedAsSent)
{
    struct Case {
        StartParams params;
        std::string reply;
        std::string entry;
    };
    const Case cases[] = {
        {{"/x\nUnauthorized: forged", "4242"},
            "Unauthorized: core path outside the service folder (/x\nUnauthorized: forged)",
            "Unauthorized: core path outside the service folder (/x\\nUnauthorized: forged)"},
        {{testCorePath(), "1\r\n\x1b[31mred\\"}, "Unauthorized: core argument is not a port (1\r\n\x1b[31mred\\)",
            "Unauthorized: core argument is not a port (1\\r\\n\\x1b[31mred\\)"},
        // A Windows path reaches its caller as it was sent.
        {{"C:\\Windows\\x.exe", "4242"}, "Unauthorized: core path outside the service folder (C:\\Windows\\x.exe)",
            "Unauthorized: core path outside the service folder (C:\\Windows\\x.exe)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m_core.startCore(c.params), c.reply);
        EXPECT_EQ(newestEntry(), c.entry);
    }
}

#ifndef _WIN32
TEST_F(CoreProcessTest, OnlyARegularFileIsReadAndALinkIsNotFollowed)
{
    const std::string fifo = inOwnFolder("fifo-core");
    const std::string link = inOwnFolder("link-core");
    ::unlink(fifo.c_str());
    ::unlink(link.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(testCorePath().c_str(), link.c_str()), 0);
    for (const std::string& path : {fifo, link}) {
        // A FIFO would hold the start until a writer came.
        const std::string reply = m_core.startCore({path, "4242"});
        EXPECT_EQ(reply.rfind("Unauthorized: sha256 failed (", 0), 0u) << path << ": " << reply;
        EXPECT_FALSE(m_core.hasCore()) << path;
    }
    ::unlink(fifo.c_str());
    ::unlink(link.c_str());
}
#endif

TEST_F(CoreProcessTest, OverlappingStartsLeaveNoCoreUntracked)
{
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i) {
        callers.emplace_back([this] { EXPECT_EQ(m_core.startCore({testCorePath(), "4242"}), ""); });
    }
    for (auto& caller : callers) {
        caller.join();
    }
    ASSERT_TRUE(m_core.hasCore());
    m_core.stopCore();
    // Every core that got as far as reporting itself is gone once the tracked one is stopped.
    for (const long pid : reportedPids(logs())) {
        EXPECT_TRUE(waitUntil([pid] { return !processRuns(pid); })) << pid;
    }
}

TEST_F(CoreProcessTest, ShutdownRefusesLaterStartsAndLeavesNoCoreRunning)
{
    ASSERT_EQ(m_core.startCore({testCorePath(), "4242"}), "");
    // Starts keep arriving while the service stops.
    std::atomic<bool> done{false};
    std::atomic<int> started{0};
    std::vector<std::thread> callers;
    for (int i = 0; i < 3; ++i) {
        callers.emplace_back([&] {
            while (!done) {
                started += m_core.startCore({testCorePath(), "4242"}).empty() ? 1 : 0;
            }
        });
    }
    EXPECT_TRUE(waitUntil([&] { return started >= 6; }));
    m_core.shutdown();
    EXPECT_FALSE(m_core.hasCore());
    done = true;
    for (auto& caller : callers) {
        caller.join();
    }
    EXPECT_FALSE(m_core.hasCore());
    EXPECT_EQ(m_core.startCore({testCorePath(), "4242"}), "the service is stopping");
    EXPECT_EQ(newestEntry(), "the service is stopping");
    for (const long pid : reportedPids(logs())) {
        EXPECT_TRUE(waitUntil([pid] { return !processRuns(pid); })) << pid;
    }
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes over the file itself (the same file, not a new one in its place); false when the
// system does not let it be opened for writing.
bool overwriteInPlace(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    return out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush();
}

TEST_F(CoreProcessTest, WhatRunsIsWhatWasHashedEvenWhenTheFileIsRewrittenInBetween)
{
    const std::string core = inOwnFolder(std::string("rewritten-") + VESKAR_TEST_CORE_NAME);
    const std::string other =
        nativePathRules() == PathRules::windows ? inOwnFolder(VESKAR_TEST_SERVICE_NAME) : std::string("/bin/sh");
    std::filesystem::copy_file(testCorePath(), core, std::filesystem::copy_options::overwrite_existing);

    std::string error;
    std::unique_ptr<CoreLauncher::Image> image = m_launcher->open(core, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(m_launcher->sha256(*image, error), VESKAR_TEST_CORE_SHA256);
    // Someone who may write the file puts another program's bytes into it after the check.
    const bool rewritten = overwriteInPlace(core, fileBytes(other));
    // Windows holds the file without write sharing, so nobody may write it meanwhile.
    EXPECT_EQ(rewritten, nativePathRules() == PathRules::posix);

    struct Lines {
        std::mutex mutex;
        std::vector<std::string> texts;
    };
    const auto lines = std::make_shared<Lines>();
    std::unique_ptr<CoreLauncher::Child> child = m_launcher->launch(
        *image, core, "4242", RequestCaller{},
        [lines](std::string line) {
            const std::lock_guard lock(lines->mutex);
            lines->texts.push_back(std::move(line));
        },
        error);
    ASSERT_TRUE(child) << error;
    ASSERT_TRUE(waitUntil([&] {
        const std::lock_guard lock(lines->mutex);
        return !lines->texts.empty();
    }));
    {
        const std::lock_guard lock(lines->mutex);
        EXPECT_EQ(lines->texts.front(), "test core started");
    }
    child->terminateAndWait();
    image.reset();
    std::filesystem::remove(core);
}

}  // namespace
}  // namespace veskar::service
