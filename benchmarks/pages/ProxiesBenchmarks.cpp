// The proxies view over a profile of 10,000 nodes in 200 groups (opening it, and scrolling a
// 2,000-node group from top to bottom frame by frame, beside the painting of one empty frame),
// and a 2,000-node group's delay test against the stand-in core process.
#include "control/DelayTests.h"
#include "fakes/StubHttpServer.h"
#include "pages/proxies/ProxiesTabFragment.h"
#include "pages/proxies/ProxiesWorld.h"
#include "pages/proxies/ProxyGroupView.h"
#include "support/StandinControllerFixture.h"
#include "widgets/Navigator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

/// A store holding 200 groups: "Big" of 2,000 nodes and 199 of 40.
struct LargeProfile : ProxiesWorld {
    LargeProfile()
    {
        QList<Group> groups;
        groups.append(numbered(u"Big"_s, 2000));
        for (int g = 1; g < 200; ++g) {
            groups.append(numbered(u"Group %1"_s.arg(g), 40));
        }
        providers->groups.set(groups);
    }

    static Group numbered(const QString& name, int count)
    {
        QStringList members;
        for (int i = 0; i < count; ++i) {
            members.append(u"🇭🇰 %1 node %2"_s.arg(name).arg(i));
        }
        return group(name, members);
    }
};

double paintMs(QWidget& widget, QImage& target)
{
    QElapsedTimer timer;
    timer.start();
    target.fill(Qt::transparent);
    QPainter painter(&target);
    widget.render(&painter);
    painter.end();
    return timer.nsecsElapsed() / 1e6;
}

/// Opens the proxies view on the big group in the navigator's window.
ProxiesTabFragment* openView(Navigator& navigator, LargeProfile& world, QMap<QString, double>& positions)
{
    navigator.resize(900, 700);
    auto* view = new ProxiesTabFragment(world.context(), &positions, u"Big"_s);
    navigator.setRootPage(view);
    navigator.show();
    QCoreApplication::processEvents();
    return view;
}

void BM_OpenProxiesView10k(benchmark::State& state)
{
    LargeProfile world;
    QMap<QString, double> positions;
    QImage target(900, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        Navigator navigator;
        ProxiesTabFragment* view = openView(navigator, world, positions);
        paintMs(navigator, target);
        benchmark::DoNotOptimize(view->groupView(0));
    }
}
BENCHMARK(BM_OpenProxiesView10k)->Unit(benchmark::kMillisecond);

void BM_ScrollGroupOf2000(benchmark::State& state)
{
    LargeProfile world;
    QMap<QString, double> positions;
    Navigator navigator;
    ProxiesTabFragment* view = openView(navigator, world, positions);
    ProxyGroupView* grid = view->groupView(0);
    QImage target(grid->size(), QImage::Format_ARGB32_Premultiplied);

    // One frame of an empty group, for comparison.
    ProxyGroupView empty(world.context(), u"Nothing"_s, std::nullopt, {});
    empty.resize(grid->size());
    empty.show();
    QCoreApplication::processEvents();
    double emptyMs = 1e9;
    for (int i = 0; i < 20; ++i) {
        emptyMs = std::min(emptyMs, paintMs(empty, target));
    }

    // Wall time counts whatever else the machine runs while a frame is made; the UI thread's
    // own processor time is the frame's work.
    const auto threadMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    };
    double worst = 0;
    double worstWork = 0;
    int frames = 0;
    QScrollBar* bar = grid->verticalScrollBar();
    for (auto _ : state) {
        for (int y = 0; y <= bar->maximum(); y += 40) {
            QElapsedTimer frame;
            const double workStart = threadMs();
            frame.start();
            bar->setValue(y);
            QCoreApplication::processEvents();
            paintMs(*grid, target);
            worst = std::max(worst, frame.nsecsElapsed() / 1e6);
            worstWork = std::max(worstWork, threadMs() - workStart);
            ++frames;
        }
        bar->setValue(0);
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_work_ms"] = worstWork;
    state.counters["empty_frame_ms"] = emptyMs;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ScrollGroupOf2000)->Unit(benchmark::kMillisecond)->Iterations(3);

#ifdef VESKAR_STANDIN_CORE_EXECUTABLE
/// The stand-in fixture, started outside a test.
struct StandinWorld : StandinControllerFixture {
    void TestBody() override { }
    using StandinControllerFixture::addProfile;
    using StandinControllerFixture::start;
    using StandinControllerFixture::TearDown;
    AppController& appController() { return *controller; }
    ClashCore& clashCore() { return *core; }
    StateSelectors& stateSelectors() { return *selectors; }
};
#endif

void BM_DelayTestOf2000AgainstTheStandin(benchmark::State& state)
{
#ifdef VESKAR_STANDIN_CORE_EXECUTABLE
    StubHttpServer web([](const StubRequest& request) {
        // The node's tunnel first (the core asks the proxy to connect), then the test address.
        return StubReply{request.method == "CONNECT" ? 200 : 204, {}, {}, StubReply::Mode::respond};
    });
    StandinWorld world;
    world.start();
    QByteArray text = "proxies:\n";
    QByteArray members;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray name = "N-" + QByteArray::number(i);
        text +=
            "  - {name: " + name + ", type: http, server: 127.0.0.1, port: " + QByteArray::number(web.port()) + "}\n";
        members += (i ? ", " : "") + name;
    }
    text += "proxy-groups:\n  - {name: Proxy, type: select, proxies: [" + members + "]}\nrules:\n  - MATCH,DIRECT\n";
    world.addProfile(text.constData());
    awaitTask(world.appController().init());
    const std::optional<Group> group = Group::getGroup(world.appController().getCurrentGroups(), u"Proxy"_s);
    if (!group || group->all.size() != 2000) {
        state.SkipWithError("the stand-in did not apply the profile");
        return;
    }
    DelayTests tests(world.appController(), world.clashCore());
    const std::optional<QString> url = web.origin() + u"/generate_204"_s;
    double longestStall = 0;
    int answered = 0;
    for (auto _ : state) {
        // The UI thread's longest time away from its event loop while the test runs.
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        tick.setInterval(5);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTick.nsecsElapsed() / 1e6 - 5);
            sinceTick.restart();
        });
        tick.start();
        awaitTask(tests.delayTest(group->all, url));
        tick.stop();
        answered = 0;
        for (const Proxy& p : group->all) {
            answered += world.stateSelectors().getDelay(p.name, url).value_or(-1) > 0;
        }
    }
    state.counters["answered"] = answered;
    state.counters["longest_stall_ms"] = longestStall;
    world.TearDown();
#else
    state.SkipWithError("the stand-in core is not built");
#endif
}
BENCHMARK(BM_DelayTestOf2000AgainstTheStandin)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace veskar
