// A shown long list of 1,000 rows (900x600) whose whole list is replaced, as the live views
// replace it three times a second: the interface thread's work per replacement, from the
// new list handed over to the rows in sight painted. Two feeds: a steady one (thirty rows
// leave, thirty arrive, every row's age text changes) and one where every row is new (each
// is measured).
#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

constexpr int kRows = 1000;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

LongListRow connection(int id, int tick)
{
    LongListRow row;
    row.key = u"c%1"_s.arg(id);
    row.title = u"tcp://edge-%1.cdn.example.com/203.0.%2.%3:443"_s.arg(id).arg(id % 250).arg(id % 200);
    row.subtitle = u"browser-helper · %1 minutes ago"_s.arg(tick % 60);
    row.chips = {u"Proxy"_s, u"🇭🇰 Hong Kong %1"_s.arg(id % 40)};
    return row;
}

/// The rows `first` .. `first + kRows - 1`, with ages of the given tick.
QList<LongListRow> window(int first, int tick)
{
    QList<LongListRow> rows;
    rows.reserve(kRows);
    for (int id = first; id < first + kRows; ++id) {
        rows.append(connection(id, tick));
    }
    return rows;
}

void measureReplacements(benchmark::State& state, int arriving)
{
    const auto count = static_cast<int>(state.max_iterations);
    LongListModel model(kRows);
    LongListView view(model);
    view.setTrailingIcon(u"close"_s);
    view.resize(900, 600);
    view.show();
    model.replace(window(0, 0));
    QCoreApplication::processEvents();
    // The lists are made before the clock starts: making them is the screen's work.
    QList<QList<LongListRow>> feeds;
    for (int i = 1; i <= count; ++i) {
        feeds.append(window(i * arriving, i));
    }
    int next = 0;
    double wall = 0;
    double worst = 0;
    double replaceWork = 0;
    int replacements = 0;
    for (auto _ : state) {
        // Each list follows the one before, as the core's lists do.
        QList<LongListRow> rows = feeds[next % feeds.size()];
        ++next;
        QElapsedTimer clock;
        clock.start();
        const double start = threadSeconds();
        model.replace(std::move(rows));
        const double replaced = threadSeconds();
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        const double work = threadSeconds() - start;
        replaceWork += replaced - start;
        state.SetIterationTime(work);
        worst = std::max(worst, work * 1e3);
        wall += clock.nsecsElapsed() / 1e6;
        ++replacements;
    }
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["worst_work_ms"] = worst;
    state.counters["mean_wall_ms"] = replacements ? wall / replacements : 0;
    // The model's replacement and the view's new layout, without the paint.
    state.counters["mean_replace_ms"] = replacements ? replaceWork * 1e3 / replacements : 0;
    state.counters["rows_measured"] = view.rowDelegate().measurements();
    state.counters["load_1min"] = load[0];
}

void BM_ReplaceLiveListOf1000(benchmark::State& state)
{
    measureReplacements(state, 30);
}
BENCHMARK(BM_ReplaceLiveListOf1000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

void BM_ReplaceWithEveryRowNew(benchmark::State& state)
{
    measureReplacements(state, kRows);
}
BENCHMARK(BM_ReplaceWithEveryRowNew)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
}  // namespace veskar
