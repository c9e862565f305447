// The notice centre under a large answer: 40,000 notices from the answer's arrival to the
// painted page, and a card of 100,000 characters opened, each in wall-clock time (the time a
// user waits).
#include "pages/support/NoticeCard.h"
#include "pages/support/NoticeListView.h"
#include "pages/support/NoticePage.h"
#include "pages/support/SupportWorld.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace veskar {
namespace {

// Times a page by hand inside the benchmark loop and passes the duration to the library, which is
// why both benchmarks are registered with UseManualTime. openCentre opens the page for either one:
// the first counts that time, while the second leaves it out and clocks only the opening of a
// card. Replacing the page and flushing deletions come after the clock is read, so teardown stays
// out of the figures.
constexpr int kNotices = 40000;

Notice notice(int i, QString content)
{
    Notice n;
    n.shown = true;
    n.title = QStringLiteral("Notice %1").arg(i);
    n.content = std::move(content);
    n.createdAt = 1700000000 + i;
    return n;
}

void report(benchmark::State& state, double spent, int runs)
{
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["mean_ms"] = runs ? spent / runs : 0;
    state.counters["load_1min"] = load[0];
}

/// Makes the page, lets the load finish and paints the window; returns the milliseconds.
double openCentre(SupportWorld& world)
{
    QElapsedTimer clock;
    clock.start();
    auto* page = new NoticePage(world.context);
    world.window.setRootPage(page);
    world.window.show();
    // No event loop is running here, so events are pumped by hand; the wait ends only when the
    // page names its body "list".
    while (page->bodyName() != QStringLiteral("list")) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    world.window.repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void BM_NoticeCentreFortyThousand(benchmark::State& state)
{
    SupportWorld world;
    for (int i = 0; i < kNotices; ++i) {
        world.panel.notices.append(notice(i, QStringLiteral("Body of notice %1").arg(i)));
    }
    double spent = 0;
    int runs = 0;
    for (auto _ : state) {
        const double ms = openCentre(world);
        // SetIterationTime takes seconds: 250 ms goes in as 0.25.
        state.SetIterationTime(ms / 1e3);
        spent += ms;
        ++runs;
        world.window.setRootPage(new QWidget);
        // processEvents leaves deletions queued with deleteLater at this loop level alone, so they
        // are flushed here; otherwise old widgets could pile up and weigh on later passes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(state, spent, runs);
}
BENCHMARK(BM_NoticeCentreFortyThousand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NoticeCardOfAHundredThousandStars(benchmark::State& state)
{
    SupportWorld world;
    world.panel.notices = {notice(0, QString(100000, QLatin1Char('*')))};
    double spent = 0;
    int runs = 0;
    for (auto _ : state) {
        openCentre(world);
        auto* page = world.window.findChild<NoticePage*>();
        // Started after openCentre has painted the page, so the figure holds only the toggle, its
        // events and the repaint.
        QElapsedTimer clock;
        clock.start();
        page->list()->toggle(0);
        QCoreApplication::processEvents();
        world.window.repaint();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1e3);
        spent += ms;
        ++runs;
        world.window.setRootPage(new QWidget);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    report(state, spent, runs);
}
BENCHMARK(BM_NoticeCardOfAHundredThousandStars)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace veskar
