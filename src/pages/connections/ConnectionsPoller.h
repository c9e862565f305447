#pragma once

#include "control/Scheduler.h"
#include "model/Connection.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace veskar {

class AfterFrame;
class ConnectionsActions;

/// Keeps a list of the open connections: one read after the next drawn frame, then the next
/// read a pause after each reply. A reply that cannot be read (an empty one included: the
/// core let the request time out) keeps the list as it was, and reading goes on. Closing one
/// or all connections reads the list again at once. A reply that comes after the poller is
/// gone is dropped.
class ConnectionsPoller {
public:
    static constexpr std::chrono::milliseconds kDefaultPause{1000};
    using Take = std::function<void(const QList<Connection>&)>;

    ConnectionsPoller(Scheduler& scheduler, AfterFrame& frame, ConnectionsActions& actions, Take take,
        std::chrono::milliseconds pause = kDefaultPause);
    ~ConnectionsPoller();
    ConnectionsPoller(const ConnectionsPoller&) = delete;
    ConnectionsPoller& operator=(const ConnectionsPoller&) = delete;

    /// The first read; later reads follow by themselves.
    void start();
    void closeConnection(const QString& id);
    void closeConnections();
    /// Whether the pause before the next read is running.
    bool waiting() const;

private:
    void poll();
    QCoro::Task<void> read(bool thenWait);

    Scheduler& m_scheduler;
    AfterFrame& m_frame;
    ConnectionsActions& m_actions;
    Take m_take;
    std::chrono::milliseconds m_pause;
    Scheduler::TimerId m_timer = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace veskar
