// The plan list's first frame: 50 plans with JSON feature lists, beside 50 plain kit cards in
// the same two-column grid, from the answer's arrival to the painted window.
#include "fakes/FakeClock.h"
#include "pages/home/Navigation.h"
#include "pages/orders/OrdersWorld.h"
#include "pages/plans/PlanListPage.h"
#include "pages/plans/PlansContext.h"
#include "pages/plans/PlansPanel.h"
#include "panel/SubscribeInfoNotifier.h"
#include "support/StateFixture.h"
#include "widgets/CommonCard.h"
#include "widgets/PlainLabel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace veskar {
namespace {

// Runs two kinds of page through the same steps, so that their first frames can be compared. Each
// benchmark hands measureFirstFrames a factory that returns a new page; the template builds,
// sizes, shows and paints it, and report turns the summed times into a mean. The plans come from
// fiftyPlans in both cases, through ReadyPanel for the real page and directly for the plain cards.
constexpr int kPlans = 50;

// CPU time of the calling thread, so time spent asleep or in other threads does not count. A
// reading of 2 s and 500,000 ns gives 2000.5.
double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

QList<Plan> fiftyPlans()
{
    QList<Plan> plans;
    for (int i = 1; i <= kPlans; ++i) {
        Plan p;
        p.id = i;
        p.name = QStringLiteral("Plan %1").arg(i);
        p.transferEnable = i * 10;
        // Cycles through 1 to 5: plan 4 gets 5, plan 5 gets 1.
        p.deviceLimit = i % 5 + 1;
        p.prices.monthPrice = 990 + i;
        // The two literals join into one JSON array of four features. Plan 2 reads "All regions 2"
        // and has priority support false, as its number is even.
        p.content = QStringLiteral(
            R"([{"feature":"All regions %1","support":true},{"feature":"Streaming","support":true},)"
            R"({"feature":"Dedicated line","support":false},{"feature":"Priority support","support":%2}])")
                        .arg(i)
                        .arg(i % 2 ? QStringLiteral("true") : QStringLiteral("false"));
        plans.append(p);
    }
    return plans;
}

/// The panel answers at once.
struct ReadyPanel final : PlansPanel {
    QList<Plan> plans = fiftyPlans();
    // Nothing is awaited, so the task is already finished when the call returns.
    QCoro::Task<PlanResponse> fetchPlans() override { co_return PlanResponse{plans}; }
    QCoro::Task<PlanDetail> fetchPlanDetail(qint64) override { co_return PlanDetail{}; }
    QCoro::Task<Coupon> checkCoupon(QString, qint64) override { co_return Coupon{}; }
    QCoro::Task<QString> createOrder(qint64, QString, std::optional<QString>) override { co_return QString(); }
};

void report(benchmark::State& state, double work, int frames)
{
    double load[1] = {0};
    getloadavg(load, 1);
    state.counters["mean_first_frame_ms"] = frames ? work / frames : 0;
    state.counters["load_1min"] = load[0];
}

/// Makes, shows and paints one page per iteration; the first page is made before the clock runs,
/// so the fonts and icons both screens share are loaded for either.
template<class Make> void measureFirstFrames(benchmark::State& state, Make make)
{
    {
        // The inner scope destroys this page before the first measured one is built.
        auto warm = make();
        warm->resize(1000, 800);
        warm->show();
        QCoreApplication::processEvents();
        warm->repaint();
    }
    double work = 0;
    int frames = 0;
    for (auto _ : state) {
        const double start = threadMs();
        auto page = make();
        page->resize(1000, 800);
        page->show();
        QCoreApplication::processEvents();
        page->repaint();
        // Read while the page still exists, so its destruction at the end of the pass is not
        // counted.
        const double spent = threadMs() - start;
        state.SetIterationTime(spent / 1e3);
        work += spent;
        ++frames;
    }
    report(state, work, frames);
}

void BM_PlanListFirstFrame(benchmark::State& state)
{
    // Declared before the fixture that takes its address, so it is destroyed after it.
    Navigation navigation;
    StateFixture f(&navigation);
    FakeClock clock;
    ReadyPanel panel;
    SubscribeInfoNotifier subscription([](bool) -> QCoro::Task<SubscribeResponse> { co_return SubscribeResponse{}; },
        clock);
    OrdersWorld orders;
    // Must be set before the context below is built from these services.
    orders.services.clockSource = &clock;
    const PlansContext context{orders.services, *f.selectors, panel, subscription, orders.context};
    measureFirstFrames(state, [&context] { return std::make_unique<PlanListPage>(context); });
}
BENCHMARK(BM_PlanListFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_PlainCardsFirstFrame(benchmark::State& state)
{
    const QList<Plan> plans = fiftyPlans();
    measureFirstFrames(state, [&plans] {
        auto page = std::make_unique<QScrollArea>();
        page->setWidgetResizable(true);
        auto* host = new QWidget;
        auto* grid = new QGridLayout(host);
        for (int i = 0; i < plans.size(); ++i) {
            // Fills the grid row by row: card 7 goes to row 3, column 1. The layout makes host the
            // parent of the cards, and the scroll area takes host, so deleting the page frees them
            // all.
            grid->addWidget(new CommonCard(new PlainLabel(plans.at(i).name)), i / 2, i % 2, Qt::AlignTop);
        }
        page->setWidget(host);
        return page;
    });
}
BENCHMARK(BM_PlainCardsFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace veskar
