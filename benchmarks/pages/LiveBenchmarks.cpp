// The live views against the stand-in core process under made-up load: 5,000 open connections
// read once a second (decoding a reply beside a bare JSON parse of the same text, and the
// interface thread's work of one read), and 2,000 log lines or requests a second for a minute
// (the longest stretch of interface-thread work, and the resident memory as it goes).
#include "control/AfterFrame.h"
#include "fakes/FakeScreenServices.h"
#include "pages/connections/ConnectionsActions.h"
#include "pages/connections/ConnectionsPage.h"
#include "pages/connections/RequestsPage.h"
#include "pages/logs/LogsActions.h"
#include "pages/logs/LogsPage.h"
#include "proxycore/ClashManager.h"
#include "proxycore/ClashMessage.h"
#include "support/StandinControllerFixture.h"
#include "widgets/CommonScaffold.h"
#include "widgets/LongListBody.h"
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>

namespace veskar {
namespace {

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return -1;
}

// The next turn of the event loop stands for the next frame: the views paint in that loop.
class LoopFrame final : public AfterFrame {
public:
    void post(std::function<void()> step) override { QTimer::singleShot(0, qApp, std::move(step)); }
};

/// The core's operations; every list read is marked as new (its transfer counters moved on), so
/// each read takes the whole way to the screen as a busy machine's would.
class CoreActions final : public ConnectionsActions, public LogsActions {
public:
    explicit CoreActions(ClashCore& core) : m_core(core) { }
    QCoro::Task<QList<Connection>> getConnections() override
    {
        auto reading = m_core.getConnections();
        QList<Connection> list = co_await std::move(reading);
        const double moved = ++reads;
        for (Connection& c : list) {
            c.download = moved;
        }
        co_return list;
    }
    int reads = 0;
    void closeConnection(const QString& id) override { m_core.closeConnection(id); }
    void closeConnections() override { m_core.closeConnections(); }
    QCoro::Task<bool> exportLogs() override { co_return false; }

private:
    ClashCore& m_core;
};

/// The control layer over a stand-in core making up the given load, with the core's events
/// reaching the state's request and log lists as in the application.
struct LoadedWorld : StandinControllerFixture {
    explicit LoadedWorld(const QByteArray& load)
    {
        start(R"({"load": )" + load + "}");
        messages = std::make_unique<ClashMessage>(scheduler.clock());
        QObject::connect(service.get(), &ClashService::coreEvent, messages.get(),
            [this](const std::string& text) { messages->push(text); });
        relay = std::make_unique<ClashManager>(*core, *messages, *controller);
        controller->mountEventRelay(*relay);
        core->startLog();
        actions = std::make_unique<CoreActions>(*core);
        connections = std::make_unique<ConnectionsContext>(
            ConnectionsContext{screens, *actions, *providers, *selectors, QtScheduler::instance(), frame});
        logs = std::make_unique<LogsContext>(
            LogsContext{screens, *actions, *providers, *selectors, QtScheduler::instance(), frame});
    }
    ~LoadedWorld() override { TearDown(); }
    void TestBody() override { }
    using StandinControllerFixture::providers;
    using StandinControllerFixture::service;

    LoopFrame frame;
    FakeScreenServices screens;
    std::unique_ptr<ClashMessage> messages;
    std::unique_ptr<ClashManager> relay;
    std::unique_ptr<CoreActions> actions;
    std::unique_ptr<ConnectionsContext> connections;
    std::unique_ptr<LogsContext> logs;
};

/// The longest stretch of interface-thread work between two turns of a 4 ms timer, while `run`
/// lasts: each stretch holds whatever the loop did in between (reading the core, the lists, a
/// view's update and painting).
struct StretchWatch {
    StretchWatch()
    {
        tick.setInterval(4);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            const double now = threadCpuMs();
            longest = std::max(longest, now - last);
            last = now;
        });
        last = threadCpuMs();
        tick.start();
    }
    QTimer tick;
    double last = 0;
    double longest = 0;
};

// The event loop for a while, asleep whenever it has nothing to do.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_ConnectionsOf5000PolledFromTheStandin(benchmark::State& state)
{
    LoadedWorld world(R"({"open-connections": 5000})");
    // The decoding beside a bare parse of the same reply.
    const QString reply = awaitTask(world.service->getConnections());
    const std::string bytes = reply.toStdString();
    double parseMs = 1e9;
    double decodeMs = 1e9;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
        parseMs = std::min(parseMs, t.nsecsElapsed() / 1e6);
        t.restart();
        benchmark::DoNotOptimize(ClashCore::decodeConnections(reply));
        decodeMs = std::min(decodeMs, t.nsecsElapsed() / 1e6);
    }

    // What the thread does without the view (the core's other traffic, the state's timers): not
    // part of a read.
    const double idleStart = threadCpuMs();
    runFor(5000);
    const double idlePerSecond = (threadCpuMs() - idleStart) / 5;

    auto* page = new ConnectionsPage(*world.connections);
    CommonScaffold scaffold(page, QStringLiteral("Connections"));
    scaffold.resize(900, 600);
    scaffold.show();
    if (!waitUntil([&] { return page->body().model().rowCount() == 5000; }, 20000)) {
        state.SkipWithError("the view did not show the stand-in's connections");
        return;
    }
    // The poller at its own pace: the thread's work per read (the reply read and decoded, the
    // list filtered, the rows made and replaced, the visible rows painted) and its longest
    // stretch of work.
    for (auto _ : state) {
        // Without the watch first: its own timer costs the thread work too.
        const int readsBefore = world.actions->reads;
        const double start = threadCpuMs();
        runFor(10000);
        const double work = threadCpuMs() - start;
        const int reads = world.actions->reads - readsBefore;
        state.counters["reads"] = reads;
        state.counters["idle_ms_per_s"] = idlePerSecond;
        state.counters["work_per_read_ms"] = (work - 10 * idlePerSecond) / std::max(1, reads);
        StretchWatch watch;
        runFor(5000);
        state.counters["longest_stretch_ms"] = watch.longest;
    }
    state.counters["decode_ms"] = decodeMs;
    state.counters["bare_parse_ms"] = parseMs;
    state.counters["decode_to_parse"] = decodeMs / parseMs;
}
BENCHMARK(BM_ConnectionsOf5000PolledFromTheStandin)->Unit(benchmark::kMillisecond)->Iterations(1);

template<class Page> void floodFor(benchmark::State& state, const QByteArray& load, Page* page, LoadedWorld& world)
{
    CommonScaffold scaffold(page, QStringLiteral("Live"));
    scaffold.resize(900, 600);
    scaffold.show();
    const qint64 seconds = state.range(0);
    for (auto _ : state) {
        StretchWatch watch;
        QList<double> rss;
        for (qint64 s = 0; s < seconds; ++s) {
            runFor(1000);
            rss.append(residentMiB());
        }
        state.counters["longest_stretch_ms"] = watch.longest;
        state.counters["rows"] = page->body().model().rowCount();
        state.counters["rss_MiB_at_a_third"] = rss.value(rss.size() / 3);
        state.counters["rss_MiB_at_two_thirds"] = rss.value(2 * rss.size() / 3);
        state.counters["rss_MiB_at_end"] = rss.value(rss.size() - 1);
    }
    benchmark::DoNotOptimize(load);
    benchmark::DoNotOptimize(world);
}

void BM_LogsUnderAFlood(benchmark::State& state)
{
    const QByteArray load = R"({"log-lines-per-second": 2000})";
    LoadedWorld world(load);
    world.providers->currentPageLabel.set(PageLabel::logs);
    floodFor(state, load, new LogsPage(*world.logs), world);
}
BENCHMARK(BM_LogsUnderAFlood)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(60);

void BM_RequestsUnderAFlood(benchmark::State& state)
{
    const QByteArray load = R"({"requests-per-second": 2000})";
    LoadedWorld world(load);
    floodFor(state, load, new RequestsPage(*world.connections), world);
}
BENCHMARK(BM_RequestsUnderAFlood)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(60);

}  // namespace
}  // namespace veskar
