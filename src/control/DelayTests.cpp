/*
 * Measures node delays and stores the results in the controller's delay table. A group test
 * resolves its names to targets, marks them all with 0, then starts a bounded number of workers
 * that draw from one shared run until it is used up; a single test resolves and measures directly.
 * Both use the same measuring step, which turns a thrown error into -1. A shared flag, cleared on
 * destruction, tells coroutines that resume later to leave the object alone.
 */
#include "control/DelayTests.h"

#include "control/AppController.h"
#include "proxycore/ClashCore.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace veskar {

struct DelayTests::Run {
    /// What each distinct name resolved to when the run began: the nodes marked under test.
    QList<Target> targets;
    qsizetype next = 0;
};

DelayTests::DelayTests(AppController& controller, Measure measure, Settings settings)
    : m_controller(controller), m_measure(std::move(measure)), m_settings(settings)
{ }

DelayTests::DelayTests(AppController& controller, Measure measure)
    : DelayTests(controller, std::move(measure), Settings{})
{ }

DelayTests::DelayTests(AppController& controller, ClashCore& core)
    : DelayTests(controller,
          [&core](const QString& url, const QString& proxyName) { return core.getDelay(url, proxyName); })
{ }

DelayTests::~DelayTests()
{
    *m_alive = false;
}

QStringList DelayTests::distinctNames(const QList<Proxy>& proxies)
{
    QStringList names;
    QSet<QString> seen;
    for (const Proxy& p : proxies) {
        if (!seen.contains(p.name)) {
            seen.insert(p.name);
            names.append(p.name);
        }
    }
    return names;
}

DelayTests::Target DelayTests::target(const QString& proxyName, const std::optional<QString>& testUrl) const
{
    const ProxyCardState card = m_controller.getProxyCardState(proxyName);
    // The card's own test address wins when it is set and not empty; otherwise the controller
    // derives one from the caller's.
    const QString url = card.testUrl && !card.testUrl->isEmpty() ? *card.testUrl : m_controller.getRealTestUrl(testUrl);
    return Target{card.proxyName, url};
}

QCoro::Task<void> DelayTests::measureAndStore(const Target& target)
{
    // Copied into the coroutine's frame, since `m_alive` itself cannot be read if the object goes
    // during the wait.
    const std::shared_ptr<bool> alive = m_alive;
    Delay result;
    try {
        auto measuring = m_measure(target.url, target.name);
        result = co_await measuring;
    } catch (...) {
        // A reply that cannot be read is a failed test, not one that runs for ever.
        result = Delay{target.name, target.url, -1};
    }
    if (*alive) {
        m_controller.setDelay(result);
    }
}

QCoro::Task<void> DelayTests::proxyDelayTest(const Proxy& proxy, const std::optional<QString>& testUrl)
{
    const Target resolved = target(proxy.name, testUrl);
    if (resolved.name.isEmpty()) {
        co_return;
    }
    auto measuring = measureAndStore(resolved);
    co_await measuring;
}

QCoro::Task<void> DelayTests::worker(const std::shared_ptr<Run>& run)
{
    const std::shared_ptr<Run> own = run;
    const std::shared_ptr<bool> alive = m_alive;
    while (*alive && own->next < own->targets.size()) {
        // The index moves on before the wait, so no two workers take the same target. The local
        // copy must last through the wait, because `measureAndStore` holds it by reference.
        const Target resolved = own->targets[own->next++];
        auto measuring = measureAndStore(resolved);
        co_await measuring;
    }
}

QCoro::Task<void> DelayTests::delayTest(const QList<Proxy>& proxies, const std::optional<QString>& testUrl)
{
    const std::shared_ptr<Run> run = std::make_shared<Run>();
    for (const QString& name : distinctNames(proxies)) {
        Target resolved = target(name, testUrl);
        if (!resolved.name.isEmpty()) {
            run->targets.append(std::move(resolved));
        }
    }
    // Every affected card shows that its test is under way before the first one is sent.
    QList<Delay> underTest;
    underTest.reserve(run->targets.size());
    for (const Target& resolved : run->targets) {
        underTest.append(Delay{resolved.name, resolved.url, 0});
    }
    m_controller.setDelays(underTest);
    const std::shared_ptr<bool> alive = m_alive;
    // With a limit of 100, 250 targets get 100 workers and 30 get 30; a limit of 0 still gives one
    // worker, and an empty list gives none.
    const qsizetype workers = std::min<qsizetype>(std::max(1, m_settings.maxInFlight), run->targets.size());
    std::vector<QCoro::Task<void>> running;
    running.reserve(static_cast<std::size_t>(workers));
    for (qsizetype i = 0; i < workers; ++i) {
        // A QCoro task runs at once up to its first suspension, so the workers overlap although
        // they are awaited one by one below.
        running.push_back(worker(run));
    }
    for (QCoro::Task<void>& task : running) {
        co_await task;
    }
    if (*alive) {
        m_controller.addSortNum();
    }
}

}  // namespace veskar
