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
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace veskar::service {
namespace {

using namespace veskar::service::test;

// A launcher whose core writes the given lines at once and then runs until it is ended.
class ScriptedLauncher : public CoreLauncher {
public:
    explicit ScriptedLauncher(std::vector<std::string> lines) : m_lines(std::move(lines)) { }

    std::unique_ptr<Image> open(const std::string&, std::string&) override { return std::make_unique<Image>(); }
    std::string sha256(Image&, std::string&) override { return VESKAR_TEST_CORE_SHA256; }
    std::unique_ptr<Child> launch(Image&, const std::string&, const std::string&, const RequestCaller&,
        LineSink stderrLines, std::string&) override
    {
        for (const std::string& line : m_lines) {
            stderrLines(line);
        }
        return std::make_unique<Running>();
    }

private:
    class Running : public Child {
    public:
        void terminateAndWait() override { m_ended = true; }
        bool running() const override { return !m_ended; }

    private:
        bool m_ended = false;
    };

    std::vector<std::string> m_lines;
};

// The system's launcher, keeping for the test every line each core wrote, whichever log it
// went to.
class RecordingLauncher : public CoreLauncher {
public:
    std::unique_ptr<Image> open(const std::string& path, std::string& error) override
    {
        return m_real->open(path, error);
    }
    std::string sha256(Image& image, std::string& error) override { return m_real->sha256(image, error); }
    std::unique_ptr<Child> launch(Image& image, const std::string& path, const std::string& arg,
        const RequestCaller& runAs, LineSink stderrLines, std::string& error) override
    {
        return m_real->launch(
            image, path, arg, runAs,
            [lines = m_lines, sink = std::move(stderrLines)](std::string line) {
                {
                    const std::lock_guard lock(lines->mutex);
                    lines->text += line + "\n";
                }
                sink(std::move(line));
            },
            error);
    }

    /// Every line the cores wrote, each with a line feed.
    std::string written() const
    {
        const std::lock_guard lock(m_lines->mutex);
        return m_lines->text;
    }

private:
    struct Lines {
        std::mutex mutex;
        std::string text;
    };
    std::unique_ptr<CoreLauncher> m_real = makeCoreLauncher();
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
};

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

    bool waitForLog(const std::string& part) const
    {
        return waitUntil([&] { return countOf(logs(), part) >= 1; });
    }

    /// Waits until the cores together wrote the line part so many times, whatever their logs
    /// hold.
    bool waitForWritten(const std::string& part, std::size_t times) const
    {
        return waitUntil([&] { return countOf(m_launcher.written(), part) >= times; });
    }

    RecordingLauncher m_launcher;
    std::shared_ptr<LogRing> m_logs = std::make_shared<LogRing>();
    CoreProcess m_core{m_launcher, m_logs, VESKAR_TEST_CORE_SHA256, ownFolder()};
};

TEST_F(CoreProcessTest, StartsTheCoreWithItsPortAndLogsItsStandardError)
{
    EXPECT_EQ(m_core.startCore({testCorePath(), "4242"}), "");
    ASSERT_TRUE(waitForLog("waiting\n")) << logs();
    EXPECT_TRUE(m_core.hasCore());
    const std::string text = logs();
    EXPECT_NE(text.find("test core started\n\nargc=2\n\narg1=[4242]\n"), std::string::npos) << text;
    // A stray byte is replaced and the lines after it are still logged; a control character is
    // escaped, so a carriage return writes no forged line over the one it is in.
    EXPECT_NE(text.find("forged \\x1b[2J\\r[info] FORGED\n\nbad \xEF\xBF\xBD byte\n\nwaiting\n"), std::string::npos)
        << text;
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
    CoreProcess noDigest(m_launcher, m_logs, "  ", ownFolder());
    EXPECT_EQ(noDigest.startCore({testCorePath(), "4242"}),
        "Unauthorized: core sha256 mismatch (" + testCorePath() + ")");
    EXPECT_FALSE(noDigest.hasCore());
}

TEST_F(CoreProcessTest, ANewStartReplacesTheTrackedCoreAndItsLogAndStopIsRepeatable)
{
    m_core.stopCore();
    ASSERT_EQ(m_core.startCore({testCorePath(), "1"}), "");
    ASSERT_TRUE(waitForWritten("waiting\n", 1));
    ASSERT_EQ(m_core.startCore({testCorePath(), "2"}), "");
    ASSERT_TRUE(waitForWritten("waiting\n", 2));
    const std::vector<long> pids = reportedPids(m_launcher.written());
    ASSERT_EQ(pids.size(), 2u);
    EXPECT_FALSE(processRuns(pids[0]));
    EXPECT_TRUE(processRuns(pids[1]));
    // The log began anew with the second core, and the last line of the first, which its
    // reader found only once the core had ended, did not reach it.
    ASSERT_TRUE(waitForWritten("tail without line feed\n", 1));
    ASSERT_TRUE(waitForLog("waiting\n"));
    EXPECT_EQ(reportedPids(logs()), std::vector<long>{pids[1]});
    EXPECT_EQ(countOf(logs(), "tail without line feed"), 0u) << logs();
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
// A copy of the test core in a folder of its own that every user may enter, and a file beside
// it that tells it which file to try to create.
class CoreCopy {
public:
    explicit CoreCopy(const std::string& writeTarget)
    {
        char name[] = "/tmp/veskar-core-copy-XXXXXX";
        if (::mkdtemp(name)) {
            m_folder = name;
            ::chmod(m_folder.c_str(), 0755);
            std::filesystem::copy_file(testCorePath(), path());
            std::ofstream(path() + ".write") << writeTarget << "\n";
        }
    }
    ~CoreCopy()
    {
        if (!m_folder.empty()) {
            std::filesystem::remove_all(m_folder);
        }
    }
    CoreCopy(const CoreCopy&) = delete;
    CoreCopy& operator=(const CoreCopy&) = delete;

    const std::string& folder() const { return m_folder; }
    std::string path() const { return m_folder + "/" + VESKAR_TEST_CORE_NAME; }

private:
    std::string m_folder;
};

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
    const CoreCopy copy(target);
    ASSERT_FALSE(copy.folder().empty());
    CoreProcess core(m_launcher, m_logs, VESKAR_TEST_CORE_SHA256, copy.folder());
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
    for (const Case& c : cases) {
        ::unlink(target.c_str());
        const std::string reply = core.startCoreFor({copy.path(), "4242"}, c.caller);
        ASSERT_EQ(reply, "") << c.caller.user;
        ASSERT_TRUE(waitForLog("waiting\n")) << logs();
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
        core.stopCore();
    }
    ::unlink(target.c_str());
    ::rmdir(folder.c_str());
}

// A user's name and home folder, as the user database has them.
struct UserRecord {
    std::string name;
    std::string home;
};

std::optional<UserRecord> userRecord(uid_t uid)
{
    const passwd* entry = ::getpwuid(uid);
    if (!entry) {
        return std::nullopt;
    }
    return UserRecord{entry->pw_name, entry->pw_dir};
}

// The value after "name=" on the line that begins with it.
std::string reported(const std::string& text, const std::string& name)
{
    const std::string key = name + "=";
    const std::size_t at = text.rfind(key);
    if (at == std::string::npos) {
        return "<none>";
    }
    const std::size_t start = at + key.size();
    return text.substr(start, text.find('\n', start) - start);
}

// What the core is given is its user's, not the service's: its standard input and output lead
// nowhere, it starts in its user's home (or "/" when it has none to enter) and not in the
// service's folder, it sees no variable of the service, and it ends with the service.
TEST_F(CoreProcessTest, TheCoreInheritsItsUsersSurroundingsAndNothingOfTheServices)
{
    const std::string path = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    const auto environment = [&](const std::string& home, const std::optional<UserRecord>& user) {
        const std::string name = user ? user->name : std::string();
        return "HOME=" + home + "|LANG=C.UTF-8" + (user ? "|LOGNAME=" + name : "") + "|" + path +
            (user ? "|USER=" + name : "");
    };
    // The service's own user enters its home as the service does; the others' homes that do
    // not exist are not entered.
    const std::optional<UserRecord> own = userRecord(::geteuid());
    ASSERT_TRUE(own);
    const std::string ownFolder = ::access(own->home.c_str(), X_OK) == 0 ? own->home : "/";
    const std::optional<UserRecord> nobody = userRecord(65534);
    struct Case {
        const char* name;
        RequestCaller caller;
        bool needsRoot;
        std::string folder;
        std::string environment;
    };
    std::vector<Case> cases = {
        {"the service's own user", {}, false, ownFolder, environment(own->home, own)},
        {"a user without an entry", {"4000123", 4000321}, true, "/", environment("/", std::nullopt)},
    };
    if (nobody) {
        cases.push_back({"nobody", {"65534", 65534}, true,
            std::filesystem::is_directory(nobody->home) ? nobody->home : "/", environment(nobody->home, nobody)});
    }

    // The service's leftovers: a working folder in a tree only it may enter, and a variable.
    char name[] = "/tmp/veskar-service-folder-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string serviceFolder = name;
    ASSERT_EQ(::chmod(serviceFolder.c_str(), 0700), 0);
    const int before = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(before, 0);
    ASSERT_EQ(::chdir(serviceFolder.c_str()), 0);
    ::setenv("VESKAR_TEST_SERVICE_ONLY", "kept by the service", 1);
    for (const Case& c : cases) {
        if (c.needsRoot && ::geteuid() != 0) {
            continue;
        }
        ASSERT_EQ(m_core.startCoreFor({testCorePath(), "4242"}, c.caller), "") << c.name;
        ASSERT_TRUE(waitForLog("waiting\n")) << logs();
        const std::string text = logs();
        EXPECT_EQ(reported(text, "fd0"), "/dev/null") << c.name;
        EXPECT_EQ(reported(text, "fd1"), "/dev/null") << c.name;
        EXPECT_EQ(reported(text, "cwd"), c.folder) << c.name;
        EXPECT_EQ(reported(text, "env"), c.environment) << c.name;
        EXPECT_EQ(reported(text, "pdeathsig"), std::to_string(SIGKILL)) << c.name;
        m_core.stopCore();
    }
    ::unsetenv("VESKAR_TEST_SERVICE_ONLY");
    EXPECT_EQ(::fchdir(before), 0);
    ::close(before);
    ::rmdir(serviceFolder.c_str());
}
#endif

TEST_F(CoreProcessTest, TheCoreAndItsLogAreTheirStartersOwn)
{
    const RequestCaller owner{"4000123", 4000123};
    const RequestCaller other{"4000124", 4000124};
    const RequestCaller serviceUser{ownUser(), 0};
    const RequestCaller root{"0", 0};
    ASSERT_EQ(m_core.startCoreFor({testCorePath(), "4242"}, owner), "");
    ASSERT_TRUE(waitForLog("waiting\n")) << logs();
    const long pid = reportedPids(logs()).at(0);
    const std::string ownersLog = logs();

    // What each caller may do while the owner's core runs. The service's own user and root may
    // stop it and read its log, but replace it no more than another user may.
    enum class Ask { start, stop, logs };
    struct Row {
        const char* name;
        RequestCaller caller;
        Ask ask;
        bool allowed;
    };
    std::vector<Row> rows = {
        {"another user's log read", other, Ask::logs, false},
        {"another user's stop", other, Ask::stop, false},
        {"another user's start", other, Ask::start, false},
        {"the service user's start", serviceUser, Ask::start, false},
        {"the service user's log read", serviceUser, Ask::logs, true},
        {"the owner's log read", owner, Ask::logs, true},
    };
    if (nativePathRules() == PathRules::posix) {
        rows.push_back({"root's start", root, Ask::start, false});
        rows.push_back({"root's log read", root, Ask::logs, true});
    }
    for (const Row& row : rows) {
        switch (row.ask) {
        case Ask::start:
            EXPECT_EQ(m_core.startCoreFor({testCorePath(), "4242"}, row.caller), kCoreInUse) << row.name;
            break;
        case Ask::stop:
            EXPECT_EQ(m_core.stopCoreFor(row.caller), row.allowed) << row.name;
            break;
        case Ask::logs: {
            const std::optional<std::string> read = m_core.readLogsFor(row.caller);
            EXPECT_EQ(read.has_value(), row.allowed) << row.name;
            EXPECT_EQ(read.value_or(ownersLog), ownersLog) << row.name;
            break;
        }
        }
        // The owner's core runs on, and its log holds nothing of the others' requests.
        EXPECT_TRUE(processRuns(pid)) << row.name;
        EXPECT_EQ(logs(), ownersLog) << row.name;
    }

    // The owner's own start replaces its core, in a log of its own.
    ASSERT_EQ(m_core.startCoreFor({testCorePath(), "4243"}, owner), "");
    EXPECT_FALSE(processRuns(pid));
    ASSERT_TRUE(waitForLog("waiting\n")) << logs();
    const long replaced = reportedPids(logs()).at(0);
    EXPECT_EQ(countOf(logs(), "arg1=[4242]"), 0u) << logs();

    // Stopped, the owner's core leaves its log to the owner: another user's start that the
    // checks refuse writes nothing into it. That user's start then begins a log that holds
    // none of the owner's lines.
    EXPECT_TRUE(m_core.stopCoreFor(owner));
    EXPECT_FALSE(processRuns(replaced));
    EXPECT_FALSE(m_core.readLogsFor(other).has_value());
    // The core's last words, written as it ends, are in before the log is compared.
    ASSERT_TRUE(waitForLog("tail without line feed\n")) << logs();
    const std::string stopped = logs();
    EXPECT_EQ(m_core.startCoreFor({"/x", "4242"}, other), "Unauthorized: core path outside the service folder (/x)");
    EXPECT_EQ(logs(), stopped);
    ASSERT_EQ(m_core.startCoreFor({testCorePath(), "4244"}, other), "");
    ASSERT_TRUE(waitForLog("waiting\n")) << logs();
    const std::optional<std::string> newcomers = m_core.readLogsFor(other);
    ASSERT_TRUE(newcomers.has_value());
    EXPECT_EQ(reportedPids(*newcomers).size(), 1u) << *newcomers;
    EXPECT_EQ(countOf(*newcomers, "arg1=[4243]"), 0u) << *newcomers;
    EXPECT_EQ(countOf(*newcomers, "tail without line feed"), 0u) << *newcomers;
    EXPECT_FALSE(m_core.readLogsFor(owner).has_value());

    // The service's own user stops another user's core.
    const long newcomersCore = reportedPids(*newcomers).at(0);
    EXPECT_TRUE(m_core.stopCoreFor(serviceUser));
    EXPECT_FALSE(processRuns(newcomersCore));
}

// A core's line is logged as one entry, with its control characters escaped as the caller's
// text is: the caller commands the core, so the core's lines may carry what the caller wrote.
TEST(CoreProcessLines, CoreLinesAreEscapedAsCallerTextIs)
{
    struct Case {
        std::string line;
        std::string entry;
    };
    const Case cases[] = {
        {"unknown method x\x1b[2J\r\n[info] FORGED", "unknown method x\\x1b[2J\\r\\n[info] FORGED"},
        {"tab\tdel\x7f bell\a", "tab\\tdel\\x7f bell\\x07"},
        {"C:\\core\\data ✓", "C:\\core\\data ✓"},
    };
    std::vector<std::string> lines;
    std::string expected;
    for (const Case& c : cases) {
        lines.push_back(c.line);
        expected += (expected.empty() ? "" : "\n") + c.entry + "\n";
    }
    ScriptedLauncher launcher(lines);
    const auto logs = std::make_shared<LogRing>();
    CoreProcess core(launcher, logs, VESKAR_TEST_CORE_SHA256, ownFolder());
    ASSERT_EQ(core.startCore({testCorePath(), "4242"}), "");
    EXPECT_EQ(logs->readLogs(), expected);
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
    for (const long pid : reportedPids(m_launcher.written())) {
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
    for (const long pid : reportedPids(m_launcher.written())) {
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
    std::unique_ptr<CoreLauncher::Image> image = m_launcher.open(core, error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(m_launcher.sha256(*image, error), VESKAR_TEST_CORE_SHA256);
    // Someone who may write the file puts another program's bytes into it after the check.
    const bool rewritten = overwriteInPlace(core, fileBytes(other));
    // Windows holds the file without write sharing, so nobody may write it meanwhile.
    EXPECT_EQ(rewritten, nativePathRules() == PathRules::posix);

    struct Lines {
        std::mutex mutex;
        std::vector<std::string> texts;
    };
    const auto lines = std::make_shared<Lines>();
    std::unique_ptr<CoreLauncher::Child> child = m_launcher.launch(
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
