#pragma once

#include "model/Delay.h"
#include "model/Proxy.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace veskar {

class AppController;
class ClashCore;

/// Delay tests of nodes: one node from its card, or a whole group from the node selection.
/// Results go to the controller's delay table, from which cards and the delay sort read them.
class DelayTests {
public:
    /// Asks the core for one measurement: the test address, then the node's name.
    using Measure = std::function<QCoro::Task<Delay>(const QString& url, const QString& proxyName)>;

    struct Settings {
        /// Tests waiting for the core at the same time. Hundreds at once share the core's time-out
        /// and make working nodes read as timed out.
        int maxInFlight = 100;
    };

    DelayTests(AppController& controller, Measure measure, Settings settings);
    DelayTests(AppController& controller, Measure measure);
    /// Measures through the core.
    DelayTests(AppController& controller, ClashCore& core);
    ~DelayTests();
    DelayTests(const DelayTests&) = delete;
    DelayTests& operator=(const DelayTests&) = delete;

    /// Tests one node (a group stands for its resolved choice); the old value stays shown until
    /// the result arrives.
    QCoro::Task<void> proxyDelayTest(const Proxy& proxy, const std::optional<QString>& testUrl);
    /// Tests every distinct name of the list, marking each as being tested first, and raises the
    /// sort counter once when all have finished.
    QCoro::Task<void> delayTest(const QList<Proxy>& proxies, const std::optional<QString>& testUrl);

    /// The names a group test measures: each once, in the order of first appearance.
    static QStringList distinctNames(const QList<Proxy>& proxies);

private:
    struct Target {
        QString name;
        QString url;
    };
    struct Run;
    /// The resolved node and address of a name; no name for a group without a choice.
    Target target(const QString& proxyName, const std::optional<QString>& testUrl) const;
    /// Tests the run's next target until none is left.
    QCoro::Task<void> worker(const std::shared_ptr<Run>& run);
    QCoro::Task<void> measureAndStore(const Target& target);

    AppController& m_controller;
    Measure m_measure;
    Settings m_settings;
    /// Lets a worker resuming after this object went stop without touching it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace veskar
