// The socket service against the real stand-in core, started as a child process.
#include "proxycore/ClashService.h"

#include "base/AppPath.h"
#include "proxycore/ClashCore.h"

#include "fakes/FakeClock.h"
#include "fakes/FakeCoreHost.h"
#include "fakes/FakeCorePeer.h"
#include "fakes/FakeHelperAccess.h"
#include "fakes/FreePort.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "model/FailureText.h"
#include "support/AwaitTask.h"
#include "support/StandinCore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>
#include <memory>

#ifdef VESKAR_STANDIN_CORE_EXECUTABLE

namespace veskar {
namespace {

using namespace std::chrono_literals;

// Runs the service against a real child process, so process ids, signals and exits are the
// operating system's own. The folder, core path, host and helper are declared before the service,
// so C++ destroys them after it and the service can still use them while it is torn down.
class ClashServiceStandinTest : public ::testing::Test {
protected:
    // Puts the fault script in place and connects both counters before start(), so that even a
    // failure reported at once is counted. It returns without waiting for the child. Calling it
    // again replaces the service, but the counters go on from where they were.
    void startService(const QByteArray& faultScript = {})
    {
        ASSERT_TRUE(StandinCore::useFaults(dir.path(), faultScript));
        // The lambda reads corePath when the service asks for it, so it yields what the member
        // holds at that moment. CannotBeStarted relies on this when it points corePath at a
        // missing file first.
        service = StandinCore::makeService([this] { return corePath; }, dir.filePath(QStringLiteral("core.pid")), &host,
            helper);
        QObject::connect(service.get(), &ClashService::coreLost, [this] { ++lostSignals; });
        QObject::connect(service.get(), &ClashService::startFailed, [this] { ++failedSignals; });
        service->start();
    }

    /// Starts the core and waits until it has connected, so that what follows talks to it.
    void startConnected(const QByteArray& faultScript = {})
    {
        startService(faultScript);
        // A real process has to start and connect, so this wait passes a limit of its own instead
        // of waitUntil's default.
        ASSERT_TRUE(waitUntil([&] { return service->isConnected(); }, 20000));
    }

    // Writes a file below the temporary folder, which the tests also hand to the core as its home.
    void writeFile(const QString& relative, const QByteArray& content)
    {
        const QString path = dir.filePath(relative);
        // QFile::open does not create folders, so a path such as profiles/p1.yaml needs its parent
        // made first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // Runs before the members are destroyed, so the child is ended while its folder still exists.
    // The service may be null here, because some tests reset it themselves.
    void TearDown() override
    {
        StandinCore::useFaults(dir.path());
        if (service) {
            awaitTask(service->shutdown());
        }
    }

    QTemporaryDir dir;
    QString corePath = QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE);
    FakeCoreHost host;
    FakeHelperAccess helper;
    std::unique_ptr<ClashService> service;
    // Counted apart from failedSignals so that CoreDownTest can prove that one of the two signals
    // came once and the other not at all.
    int lostSignals = 0;
    int failedSignals = 0;
};

// The text "proxies: [" opens a YAML list and does not close it, so the core has to answer with an
// error text. A valid configuration is answered with an empty string.
TEST_F(ClashServiceStandinTest, RequestMadeBeforeTheCoreConnectsIsAnsweredByIt)
{
    startService();
    // Asked at once, while the child is still starting: it waits for the connection.
    auto task = service->validateConfig(QStringLiteral("proxies: [\n"));
    // Silence would end this request with CoreNoAnswerError, so getting a text at all means the
    // core replied.
    const QString error = awaitTask(std::move(task));
    EXPECT_TRUE(service->isConnected());
    EXPECT_TRUE(service->hasChild());
    EXPECT_FALSE(error.isEmpty()) << "the stand-in names the YAML problem";
    // The closed list gives the empty string, which shows that the text above came from the broken
    // YAML and is not returned for every input.
    EXPECT_EQ(awaitTask(service->validateConfig(QStringLiteral("proxies: []\n"))), QString());
}

// Initialises the core in a home folder that did not exist before, then compares each geo file
// there, byte for byte, with the one in the application's resources.
TEST_F(ClashServiceStandinTest, FirstStartOnAFreshHomeFolderCopiesTheShippedGeoData)
{
    AppPath::Sources sources;
    sources.appSupportDir = dir.filePath(QStringLiteral("support"));
    sources.dataDirSuffix = QStringLiteral("fresh");
    const AppPath paths(sources);
    FakeClock clock;
    startService();
    // ClashCore holds on to the service, so it is made after startService. As a local it is gone
    // before TearDown shuts the service down.
    ClashCore core(*service, paths, clock, &host);  // the application's own resources
    EXPECT_TRUE(awaitTask(core.init()));
    EXPECT_TRUE(host.fatal.isEmpty()) << host.fatal.join(QLatin1Char('|')).toStdString();
    for (const QString& name : ClashCore::geoFileNames()) {
        QFile shipped(QStringLiteral(":/assets/data/") + name);
        QFile copied(QDir(paths.homeDirPath()).filePath(name));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = shipped.readAll();
        // Two empty files would compare equal below, so the shipped one must have content for the
        // comparison to mean anything.
        EXPECT_FALSE(bytes.isEmpty()) << name.toStdString();
        EXPECT_EQ(copied.readAll(), bytes) << name.toStdString();
    }
    // Asks the child itself through getIsInit, so a copy of the files without an initialised core
    // would not pass.
    EXPECT_TRUE(awaitTask(core.isInit()));
}

// Ends the service in three ways while the child is still starting. Whichever way is taken, the
// process must be gone afterwards, or a core would run on with nobody to control it.
TEST_F(ClashServiceStandinTest, ServiceEndedWhileTheCoreStartsLeavesNoCoreBehind)
{
    const struct {
        const char* name;
        // Takes the owning pointer by reference, so that the "destroyed" case can empty it. The
        // other two leave the service in place for the checks that need it.
        std::function<void(std::unique_ptr<ClashService>&)> end;
    } cases[] = {
        {"destroyed",
            [](auto& s) {
                s.reset();
            }},
        {"shut down",
            [](auto& s) {
                awaitTask(s->shutdown());
            }},
        {"closed",
            [](auto& s) {
                s->destroy();
            }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startService();
        // The core has been forked but its start has not been reported yet.
        const qint64 pid = service->childPid();
        // A pid of 0 would make the later kill() address the test's own process group, so the test
        // stops here without a real child.
        ASSERT_GT(pid, 0);
        c.end(service);
        if (service) {
            EXPECT_TRUE(waitUntil([&] { return !service->hasChild(); }));
            // The report of the start may still arrive after the service was ended. It must not
            // move the service on to waiting for a connection from a core it has already given up.
            EXPECT_NE(service->phase(), ClashService::Phase::waiting);
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("core.pid"))));
            // From here the three cases are alike: the service is gone. The check below sends
            // signal 0, which delivers nothing and still succeeds for a zombie, so a non-zero
            // result means the child was reaped as well as ended.
            service.reset();
        }
        // Ended and reaped: no such process any more.
        EXPECT_TRUE(waitUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }));
    }
}

// A coroutine suspended in reStart() must be resumed and run to its end when the service is
// destroyed. Otherwise its caller would wait for ever on a start that nobody can finish.
TEST_F(ClashServiceStandinTest, AStartWaitingForItsProcessIsFinishedWhenTheServiceGoes)
{
    startService();
    // Ends the first core, so that the process looked at below is the one that reStart() forks.
    awaitTask(service->shutdown());
    bool ended = false;
    // The lambda takes the service and the flag as parameters because it is a temporary: captures
    // would die with it at the end of this statement, while the coroutine's frame lives on. The
    // flag is set after the try block, so both a normal return and an exception count as finished.
    auto start = [](ClashService& s, bool& done) -> QCoro::Task<> {
        try {
            co_await s.reStart();
        } catch (const std::exception&) {
            // A start the service was closed during may report that its core did not run.
        }
        done = true;
    }(*service, ended);
    // The core has been forked but its start has not been reported yet.
    const qint64 pid = service->childPid();
    // A QCoro task runs as soon as it is called, up to its first suspension, so the child already
    // exists here.
    ASSERT_GT(pid, 0);
    // Shows that the coroutine really is suspended. Without this, the check after the reset would
    // also pass for a start that had finished early.
    EXPECT_FALSE(ended);
    service.reset();
    // No event loop runs between the reset and this line, so the waiting coroutine must have been
    // finished within the service's destructor.
    EXPECT_TRUE(ended);
    EXPECT_TRUE(waitUntil([&] { return ::kill(static_cast<pid_t>(pid), 0) != 0; }));
}

// Kills the core while a request is open. The request has to end with getProxies' time-out value,
// but long before the time-out itself, and the host must be asked for one restart.
TEST_F(ClashServiceStandinTest, KilledCoreEndsPendingRequestsAtOnceAndAsksForARestart)
{
    // getProxies is never answered, so only the loss of the core can end it early.
    startService(R"({"methods":{"getProxies":{"no-reply":true}}})");
    // An answered request proves that the core is connected and reading before it is killed. The
    // fault script silences getProxies alone.
    EXPECT_EQ(awaitTask(service->validateConfig(QStringLiteral("proxies: []\n"))), QString());
    const qint64 pid = service->childPid();
    ASSERT_GT(pid, 0);
    auto pending = service->getProxies();
    // The pid was checked to be above 0 because SIGKILL sent to 0 would end the test's own process
    // group.
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGKILL), 0);
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(awaitTask(std::move(pending)), QString());
    // Well under the request's own 5 s time-out.
    EXPECT_LT(timer.elapsed(), 4000);
    // The restart may be asked for after the request has ended, so it is waited for and not
    // checked at once.
    EXPECT_TRUE(waitUntil([&] { return host.restarts == 1; }));
    EXPECT_FALSE(service->isConnected());
}

// Here the core goes on its own: validateConfig is its first request and is answered, and
// getProxies is its second and makes it exit. The restart that follows must bring up a different
// process with its own pid file.
TEST_F(ClashServiceStandinTest, CoreThatExitsEndsPendingRequestsAndARestartBringsANewOne)
{
    // The core exits on its own when it receives its second request.
    startConnected(R"({"exit-after-requests":2})");
    EXPECT_EQ(awaitTask(service->validateConfig(QStringLiteral("proxies: []\n"))), QString());
    const qint64 first = service->childPid();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(awaitTask(service->getProxies()), QString());
    // Well under the request's own 5 s time-out.
    EXPECT_LT(timer.elapsed(), 4000);
    EXPECT_TRUE(waitUntil([&] { return host.restarts == 1; }));

    // The fault script is still in force, so the new core would also exit at its second request.
    // The rest of the test sends it just one.
    awaitTask(service->reStart());
    ASSERT_TRUE(waitUntil([&] { return service->isConnected(); }, 20000));
    EXPECT_NE(service->childPid(), first);
    QFile pidFile(dir.filePath(QStringLiteral("core.pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    // The file holds the bare decimal number, without a line end, so the comparison covers its
    // whole content.
    EXPECT_EQ(pidFile.readAll(), QByteArray::number(service->childPid()));
    EXPECT_FALSE(awaitTask(service->validateConfig(QStringLiteral("proxies: [\n"))).isEmpty());
    // Still 1: the restart made by the test itself is not reported to the host as another lost
    // core.
    EXPECT_EQ(host.restarts, 1);
}

// Had the init request stayed queued after its caller was given false, it would be sent to the
// next core on connecting, ahead of isInit(), and the last check would see true.
TEST_F(ClashServiceStandinTest, RequestEndedByALostCoreIsNeverSentToTheNextOne)
{
    // An unreadable fault script makes the core exit before it ever connects.
    startService("not json");
    // Waits for a connection that never comes; the core's exit ends it with its time-out value.
    EXPECT_FALSE(awaitTask(service->init(dir.path())));
    EXPECT_EQ(host.restarts, 0) << "a core that never connected is not restarted in a loop";

    // With the unreadable script still in place, the next core would exit before connecting as
    // well.
    StandinCore::useFaults(dir.path());
    awaitTask(service->reStart());
    ASSERT_TRUE(waitUntil([&] { return service->isConnected(); }, 20000));
    // The caller was told the core was not initialised; the next core must not do it behind
    // the caller's back.
    EXPECT_FALSE(awaitTask(service->isInit()));
}

// Breaks a circle: DownCase holds a function that takes CoreDownTest, while CoreDownTest derives
// from a template over DownCase.
class CoreDownTest;

// How the core goes down, and what the controller is told.
struct DownCase {
    // Also becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores, as GoogleTest demands.
    const char* name;
    /// Starts the service and brings the core down.
    std::function<void(CoreDownTest&)> bringDown;
    // The phase the service must settle in. The test waits for it together with the end of the
    // child.
    ClashService::Phase phase;
    bool lost;  ///< coreLost, else startFailed
    /// Whether the toast is one of the catalogue's texts of this way down, in the current language.
    std::function<bool(const QString&)> toldInTheUsersLanguage;
};

/// The catalogue's text with a number the test does not know (an exit code) is told by what comes
/// before the number.
bool isCoreExitText(const QString& text)
{
    // The made-up code 424242 marks where the number stands in the translated text. For a text
    // like "Ended with 424242." the part compared would be "Ended with ". If the marker were not
    // found, left(-1) would give the whole sample, and a text with another number would not match.
    const QString sample = appLocalizations().coreExited(424242);
    return text.startsWith(sample.left(sample.indexOf(QStringLiteral("424242"))));
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DownCase. It makes a failing case show its name instead of a dump of the object's bytes.
void PrintTo(const DownCase& c, std::ostream* os)
{
    *os << c.name;
}

// Makes protected fixture members public, because the lambdas in the table of cases are not
// members and still have to start the service, change the path and read the pid.
class CoreDownTest : public ClashServiceStandinTest, public ::testing::WithParamInterface<DownCase> {
public:
    using ClashServiceStandinTest::corePath;
    using ClashServiceStandinTest::dir;
    using ClashServiceStandinTest::service;
    using ClashServiceStandinTest::startConnected;
    using ClashServiceStandinTest::startService;
};

// Brings the core down in the way the case describes, waits for the service to settle, then checks
// that signals, restart, pid file and notice agree on whether a working core was lost or a start
// failed.
TEST_P(CoreDownTest, IsSignalledOnceForTheController)
{
    const DownCase& c = GetParam();
    // Persian is loaded before the core goes down, so a notice with fixed English wording would
    // not match the catalogue's text.
    AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
    // The language is shared by the whole process. The guard puts English back even when an ASSERT
    // leaves the test early, so that later tests expecting English texts still find them.
    const auto english = qScopeGuard([] {
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    });
    c.bringDown(*this);
    // A killed core's connection may drop before its exit is reported: both are waited for.
    ASSERT_TRUE(waitUntil([&] { return service->phase() == c.phase && !service->hasChild(); }, 20000))
        << static_cast<int>(service->phase());
    EXPECT_EQ(lostSignals, c.lost ? 1 : 0);
    EXPECT_EQ(failedSignals, c.lost ? 0 : 1);
    EXPECT_EQ(host.restarts, c.lost ? 1 : 0) << "only a core that had connected is restarted";
    EXPECT_FALSE(service->hasChild());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("core.pid"))));
    // This stops the test on a wrong count, since reading notices[0] from an empty list is not
    // allowed.
    ASSERT_EQ(host.notices.size(), 1) << host.notices.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(c.toldInTheUsersLanguage(host.notices[0])) << host.notices[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Standin, CoreDownTest,
    ::testing::Values(DownCase{"KilledAfterConnecting",
                          [](CoreDownTest& self) {
                              self.startConnected();
                              ::kill(static_cast<pid_t>(self.service->childPid()), SIGKILL);
                          },
                          ClashService::Phase::lost, true,
                          [](const QString& shown) {
                              // Which text is shown depends on what the service notices first, the
                              // dropped connection or the exit of the process, so either one is
                              // accepted.
                              return shown == appLocalizations().coreConnectionClosed() || isCoreExitText(shown);
                          }},
        DownCase{"ExitsBeforeConnecting",
            // An unreadable fault script makes the core exit before it ever connects.
            [](CoreDownTest& self) { self.startService("not json"); }, ClashService::Phase::failed, false,
            isCoreExitText},
        DownCase{"CannotBeStarted",
            [](CoreDownTest& self) {
                // Set before startService(), so the service's first attempt already gets the path
                // that does not exist.
                self.corePath = self.dir.filePath(QStringLiteral("missing-core"));
                self.startService();
            },
            ClashService::Phase::failed, false,
            [](const QString& shown) {
                // The system's own error text is not known here, so the marker number takes its
                // place and the comparison covers the words in front of it, as in isCoreExitText.
                const QString sample = CataloguedFailure(QStringLiteral("coreCouldNotStart"), "start",
                    {{QStringLiteral("error"), QStringLiteral("424242")}})
                                           .text();
                return shown.startsWith(sample.left(sample.indexOf(QStringLiteral("424242"))));
            }}),
    [](const auto& param) { return std::string(param.param.name); });

// Sends the service eight lines that it cannot use and expects one log for each, with the
// connection kept and the following reply still matched to its request.
TEST_F(ClashServiceStandinTest, UnusableLinesAreDroppedOneLogEachAndTheNextReplyArrives)
{
    // Covers blank lines, text that is no JSON, JSON that is no object, an unknown method and an
    // object without a method. The empty line counts as well, so eight logs are due.
    const std::vector<std::string> lines{"", "   ", "not json", "[]", R"([{"method":"getIsInit","data":true}])",
        R"("text")", R"({"method":"noSuchMethod","data":1,"id":null})", R"({"data":true,"id":null})"};
    nlohmann::json script{{"events", nlohmann::json::array()}};
    for (const std::string& line : lines) {
        // Written right after the reply to the first request.
        script["events"].push_back({{"after-requests", 1}, {"line", line}});
    }
    startConnected(QByteArray::fromStdString(script.dump()));
    EXPECT_EQ(awaitTask(service->validateConfig(QStringLiteral("proxies: []\n"))), QString());
    // One stream: the second reply comes after every unusable line has been read.
    EXPECT_FALSE(awaitTask(service->validateConfig(QStringLiteral("proxies: [\n"))).isEmpty());
    EXPECT_EQ(host.logs.size(), static_cast<qsizetype>(lines.size())) << host.logs.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(host.restarts, 0);
    EXPECT_TRUE(service->isConnected());
}

// The core writes a reply in two pieces, cut inside a UTF-8 character, with a pause between.
struct SplitCase {
    // Used both as the key in the fault script and as the test's name, so it must be the name the
    // core knows the request by.
    const char* method;
    std::function<QCoro::Task<QString>(ClashService&)> call;
    // Contains Chinese characters, so it is found only if the bytes on both sides of the cut were
    // joined before decoding.
    QString expectedPart;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.method;
}

class SplitReplyTest : public ClashServiceStandinTest, public ::testing::WithParamInterface<SplitCase> { };

TEST_P(SplitReplyTest, CharacterSplitAcrossWritesIsDecodedIntact)
{
    const SplitCase& c = GetParam();
    // For getProxies this gives
    // {"methods":{"getProxies":{"split-utf8":true}},"split-pause-ms":50}. The pause keeps the two
    // pieces from arriving in one read.
    startConnected(QByteArray(R"({"methods":{")") + c.method + R"(":{"split-utf8":true}},"split-pause-ms":50})");
    // Must be written before updateConfig, which names the profile by its id p1. It gives
    // getProxies a group with a Chinese name to report.
    writeFile(QStringLiteral("profiles/p1.yaml"),
        QByteArrayLiteral("proxies:\n  - {name: \"香港 01\", type: socks5, server: 127.0.0.1, port: 1080}\n"
                          "proxy-groups:\n  - {name: \"节点选择\", type: select, proxies: [\"香港 01\", "
                          "DIRECT]}\n"));
    ASSERT_TRUE(awaitTask(service->init(dir.path())));
    UpdateConfigParams params;
    params.profileId = QStringLiteral("p1");
    ASSERT_EQ(awaitTask(service->updateConfig(params)), QString());

    const QString reply = awaitTask(c.call(*service));
    EXPECT_TRUE(reply.contains(c.expectedPart)) << reply.toStdString();
    // These characters take three bytes each in UTF-8. Decoding each piece by itself would turn
    // the two halves of a cut character into replacement characters.
    EXPECT_FALSE(reply.contains(QChar::ReplacementCharacter)) << reply.toStdString();
    EXPECT_TRUE(host.logs.isEmpty()) << host.logs.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Standin, SplitReplyTest,
    ::testing::Values(SplitCase{"validateConfig",
                          [](ClashService& s) {
                              // The same proxy name twice makes the core answer with an error that
                              // quotes the name, which brings non-ASCII text into a validateConfig
                              // reply.
                              return s.validateConfig(
                                  QStringLiteral("proxies:\n  - {name: 香港 01, type: socks5, server: a, port: 1}\n"
                                                 "  - {name: 香港 01, type: socks5, server: b, port: 2}\n"));
                          },
                          QStringLiteral("the proxy name \"香港 01\" is used twice")},
        SplitCase{"getProxies", [](ClashService& s) { return s.getProxies(); }, QStringLiteral("\"节点选择\":{")}),
    [](const auto& param) { return std::string(param.param.method); });

// A core that reads a request and never answers it.
struct SilentCase {
    const char* method;
    // Must be the method that the call really sends, because the test shortens the time-out of
    // this one alone.
    ActionMethod action;
    // The time-out the service itself proposes for the method. It is compared, not waited for.
    std::chrono::milliseconds tableTimeout;
    std::function<QCoro::Task<nlohmann::json>(ClashService&, const QString& home)> call;
    // Held as JSON so that texts, booleans and null fit one table. It is not looked at when
    // noAnswerError is set.
    nlohmann::json expected;
    /// Silence must not read as "valid", "applied" or "updated".
    bool noAnswerError = false;
    /// The request starts the mixed listener, which first gets a free port of its own.
    bool ownMixedPort = false;
};

void PrintTo(const SilentCase& c, std::ostream* os)
{
    *os << c.method;
}

// Takes the task by value, so the coroutine's frame owns it until it has finished. The overload
// for bool keeps false a JSON boolean, which does not compare equal to an empty text.
QCoro::Task<nlohmann::json> asJson(QCoro::Task<QString> request)
{
    co_return nlohmann::json((co_await std::move(request)).toStdString());
}

QCoro::Task<nlohmann::json> asJson(QCoro::Task<bool> request)
{
    co_return nlohmann::json(co_await std::move(request));
}

// For the requests whose wrappers do not wait: the value the bridge itself ends them with.
QCoro::Task<nlohmann::json> unanswered(QCoro::Task<InvokeReply> request)
{
    // The value alone would prove little, since a core could send false or null itself. The
    // answered flag shows that the value came from the time-out.
    const InvokeReply reply = co_await std::move(request);
    EXPECT_FALSE(reply.answered);
    co_return reply.data;
}

// An empty JSON string, which is not equal to the null that resetTraffic and startLog end with.
const nlohmann::json kNoText = "";

const std::vector<SilentCase>& silentCases()
{
    using S = ClashService;
    using A = ActionMethod;
    // Each row gives the method, its usual time-out, the call and the value that silence ends
    // with. For updateConfig that is 120 s and, because of the flag, an exception in place of the
    // value.
    static const std::vector<SilentCase> cases{
        {"initClash", A::initClash, 30s, [](S& s, const QString& home) { return asJson(s.init(home)); }, false},
        {"getIsInit", A::getIsInit, 30s, [](S& s, const QString&) { return asJson(s.isInit()); }, false},
        {"forceGc", A::forceGc, 30s, [](S& s, const QString&) { return unanswered(s.invoke(A::forceGc)); }, false},
        {"validateConfig", A::validateConfig, 30s,
            [](S& s, const QString&) { return asJson(s.validateConfig(QStringLiteral("proxies: []\n"))); }, kNoText,
            true},
        {"updateConfig", A::updateConfig, 120s,
            [](S& s, const QString&) { return asJson(s.updateConfig(UpdateConfigParams{})); }, kNoText, true},
        {"getProxies", A::getProxies, 5s, [](S& s, const QString&) { return asJson(s.getProxies()); }, kNoText},
        {"changeProxy", A::changeProxy, 30s,
            [](S& s, const QString&) {
                return asJson(s.changeProxy({QStringLiteral("GLOBAL"), QStringLiteral("DIRECT")}));
            },
            kNoText},
        {"getTraffic", A::getTraffic, 30s, [](S& s, const QString&) { return asJson(s.getTraffic()); }, kNoText},
        {"getTotalTraffic", A::getTotalTraffic, 30s, [](S& s, const QString&) { return asJson(s.getTotalTraffic()); },
            kNoText},
        {"resetTraffic", A::resetTraffic, 30s,
            [](S& s, const QString&) { return unanswered(s.invoke(A::resetTraffic)); }, nullptr},
        {"asyncTestDelay", A::asyncTestDelay, 6s,
            [](S& s, const QString&) {
                // The expected value is a JSON string holding this text, not a parsed object, so
                // the order of the keys and the spacing count too.
                return asJson(s.asyncTestDelay(QStringLiteral("http://127.0.0.1:1/"), QStringLiteral("香港 01")));
            },
            R"({"name":"香港 01","url":"http://127.0.0.1:1/","value":-1})"},
        {"getConnections", A::getConnections, 30s, [](S& s, const QString&) { return asJson(s.getConnections()); },
            kNoText},
        {"closeConnections", A::closeConnections, 30s,
            [](S& s, const QString&) { return unanswered(s.invoke(A::closeConnections)); }, false},
        {"closeConnection", A::closeConnection, 30s,
            [](S& s, const QString&) { return unanswered(s.invoke(A::closeConnection, std::string("c1"))); }, false},
        {"getExternalProviders", A::getExternalProviders, 30s,
            [](S& s, const QString&) { return asJson(s.getExternalProviders()); }, kNoText},
        {"getExternalProvider", A::getExternalProvider, 30s,
            [](S& s, const QString&) { return asJson(s.getExternalProvider(QStringLiteral("sub"))); }, kNoText},
        {"updateGeoData", A::updateGeoData, 60s,
            [](S& s, const QString&) {
                return asJson(s.updateGeoData({QStringLiteral("GeoIp"), QStringLiteral("GeoIP.dat")}));
            },
            kNoText, true},
        {"startLog", A::startLog, 30s, [](S& s, const QString&) { return unanswered(s.invoke(A::startLog)); }, nullptr},
        {"stopLog", A::stopLog, 30s, [](S& s, const QString&) { return unanswered(s.invoke(A::stopLog)); }, false},
        {"startListener", A::startListener, 30s, [](S& s, const QString&) { return asJson(s.startListener()); }, false,
            false, true},
        {"stopListener", A::stopListener, 30s, [](S& s, const QString&) { return asJson(s.stopListener()); }, false},
        {"setState", A::setState, 30s, [](S& s, const QString&) { return asJson(s.setState(CoreState{})); }, false},
    };
    return cases;
}

class SilentCoreTest : public ClashServiceStandinTest, public ::testing::WithParamInterface<SilentCase> { };

// Silences one method, shortens its time-out, and checks how the call ends, which time-out the
// service had proposed and that the connection still works afterwards.
TEST_P(SilentCoreTest, RequestEndsWithItsTimeoutValue)
{
    const SilentCase& c = GetParam();
    startConnected(QByteArray(R"({"methods":{")") + c.method + R"(":{"no-reply":true}}})");
    // Runs before the time-outs are changed, so init and updateConfig keep their usual limits. A
    // free port avoids a clash with whatever else is listening on the machine.
    if (c.ownMixedPort) {
        ASSERT_TRUE(awaitTask(service->init(dir.path())));
        UpdateConfigParams params;
        params.config["mixed-port"] = freeLoopbackPort();
        ASSERT_EQ(awaitTask(service->updateConfig(params)), QString());
    }
    std::map<ActionMethod, std::chrono::milliseconds> tableTimeouts;
    // The hook sees each request's usual time-out and returns the one to use. It notes the former,
    // so a 120 s entry can be checked after a wait of 30 ms.
    service->setTimeouts([&](ActionMethod method, std::chrono::milliseconds table) {
        tableTimeouts[method] = table;
        return method == c.action ? 30ms : table;
    });
    // A timed-out request is kept for this long so that a late reply can still be recognised. The
    // short grace lets the count below fall back soon.
    service->setExpiryGrace(10ms);
    const std::size_t pendingBefore = service->pendingCount();

    auto request = c.call(*service, dir.path());
    if (c.noAnswerError) {
        EXPECT_THROW(awaitTask(std::move(request)), CoreNoAnswerError);
    } else {
        EXPECT_EQ(awaitTask(std::move(request)), c.expected);
    }
    // Reading a missing key from the map yields zero, so this also fails if the call sent a
    // different method from the one in the table.
    EXPECT_EQ(tableTimeouts[c.action], c.tableTimeout);
    // The ended request leaves nothing behind in the table.
    EXPECT_TRUE(waitUntil([&] { return service->pendingCount() == pendingBefore; }));
    // The core is alive and reading: the silence was its own.
    const ActionMethod probe = c.action == ActionMethod::getIsInit ? ActionMethod::getTraffic : ActionMethod::getIsInit;
    EXPECT_TRUE(awaitTask(service->invoke(probe)).answered);
    EXPECT_TRUE(host.logs.isEmpty()) << host.logs.join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Standin, SilentCoreTest, ::testing::ValuesIn(silentCases()),
    [](const auto& param) { return std::string(param.param.method); });

}  // namespace
}  // namespace veskar

#endif
