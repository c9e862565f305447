// Costs of the control layer against bare baselines, reported side by side:
//  - a proxies reply of 10,000 nodes in 200 groups applied to the store (decode, global-group
//    check, selectors recomputed, watchers told) vs decoding the same reply alone;
//  - one pass of the run loop (run time and traffic published) with those groups loaded vs the
//    bare getTraffic round trip through the same in-process core.
#include "base/AppPath.h"
#include "control/AppController.h"
#include "control/Debouncer.h"
#include "fakes/ScriptedCore.h"
#include "proxycore/ClashCore.h"
#include "proxycore/CoreConfigStatus.h"
#include "support/StateFixture.h"

#include <benchmark/benchmark.h>

namespace veskar {
namespace {

constexpr int kGroups = 200;
constexpr int kNodesPerGroup = 50;

std::string proxiesReply()
{
    nlohmann::json root = nlohmann::json::object();
    nlohmann::json groups = nlohmann::json::array();
    for (int g = 0; g < kGroups; ++g) {
        const std::string group = "group-" + std::to_string(g);
        nlohmann::json members = nlohmann::json::array();
        for (int n = 0; n < kNodesPerGroup; ++n) {
            const std::string name = "node-" + std::to_string(g * kNodesPerGroup + n) + "-香港";
            root[name] = {{"name", name}, {"type", "Shadowsocks"}, {"udp", true}, {"history", nlohmann::json::array()}};
            members.push_back(name);
        }
        root[group] = {{"name", group}, {"type", "Selector"}, {"all", members}, {"now", members[0]}};
        groups.push_back(group);
    }
    groups.push_back("DIRECT");
    root["DIRECT"] = {{"name", "DIRECT"}, {"type", "Direct"}};
    root["GLOBAL"] = {{"name", "GLOBAL"}, {"type", "Selector"}, {"all", groups}, {"now", "group-0"}};
    return root.dump();
}

/// The store with its notifiers and selectors, as the running application holds them, with
/// the proxies view showing the first group.
struct Store : StateFixture {
    Store()
    {
        Profile p = profile(QStringLiteral("p"));
        p.currentGroupName = QStringLiteral("group-0");
        providers->profiles.setProfile(p);
        providers->currentProfileId.set(QStringLiteral("p"));
        shown = selectors->proxyGroupSelectorState.get(QStringLiteral("group-0"));
    }

    std::shared_ptr<Selector<ProxyGroupSelectorState>> shown;
};

void BM_DecodeReplyAlone(benchmark::State& state)
{
    const std::string text = proxiesReply();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ClashCore::decodeGroups(text));
    }
}
BENCHMARK(BM_DecodeReplyAlone)->Unit(benchmark::kMillisecond);

void BM_ApplyReplyToStore(benchmark::State& state)
{
    const std::string text = proxiesReply();
    Store store;
    int told = 0;
    QObject::connect(&store.providers->groups, &Watchable::changed, [&] { ++told; });
    int iterations = 0;
    for (auto _ : state) {
        const QList<Group> groups = ClashCore::decodeGroups(text);
        store.providers->groups.set(groups);
        // The global-group check that follows every apply.
        for (const Group& g : store.providers->groups.value()) {
            if (StateSelectors::isGlobalGroup(g.name)) {
                benchmark::DoNotOptimize(store.selectors->getSelectedProxyName(g.name));
                break;
            }
        }
        ++iterations;
    }
    if (told != iterations) {
        state.SkipWithError("the group watchers were not told exactly once per apply");
    }
}
BENCHMARK(BM_ApplyReplyToStore)->Unit(benchmark::kMillisecond);

/// The controller over an in-process core that answers at once, with the groups loaded.
struct Running : Store {
    Running()
        : core(transport, paths, scheduler.clock(), nullptr), debouncer(scheduler), status(scheduler.clock()),
          controller(AppController::Services{&state, providers.get(), selectors.get(), &core, nullptr, nullptr,
              &debouncer, &status, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr})
    {
        state.attachCore(&core);
        providers->groups.set(ClashCore::decodeGroups(proxiesReply()));
        QCoro::waitFor(controller.updateStatus(true));
        state.stopUpdateTasks();
    }

    ScriptedCore transport;
    AppPath paths{AppPath::Sources{{}, dir.path(), {}, {}, {}, {}}};
    ClashCore core;
    Debouncer debouncer;
    CoreConfigStatusNotifier status;
    AppController controller;
};

void BM_RunLoopPass(benchmark::State& state)
{
    Running running;
    for (auto _ : state) {
        QCoro::waitFor(running.state.executorUpdateTask());
    }
}
BENCHMARK(BM_RunLoopPass)->Unit(benchmark::kMicrosecond);

void BM_BareTrafficRoundTrip(benchmark::State& state)
{
    Running running;
    for (auto _ : state) {
        benchmark::DoNotOptimize(QCoro::waitFor(running.core.getTraffic()));
    }
}
BENCHMARK(BM_BareTrafficRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veskar
