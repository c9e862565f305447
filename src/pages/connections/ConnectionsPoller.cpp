/*
 * Runs a read loop: poll() posts to the frame, read(true) fetches the list, hands it to m_take and
 * starts the timer that calls poll() again. A close request is followed by read(false), an extra
 * read that starts no timer and so no second loop. Posted frames and suspended reads test a weak
 * pointer to m_alive before they touch the poller.
 */
#include "pages/connections/ConnectionsPoller.h"

#include "control/AfterFrame.h"
#include "model/FailureText.h"
#include "pages/connections/ConnectionsActions.h"

#include <QLoggingCategory>

#include <optional>

Q_LOGGING_CATEGORY(lcConnections, "veskar.pages.connections")

namespace veskar {

ConnectionsPoller::ConnectionsPoller(Scheduler& scheduler, AfterFrame& frame, ConnectionsActions& actions, Take take,
    std::chrono::milliseconds pause)
    : m_scheduler(scheduler), m_frame(frame), m_actions(actions), m_take(std::move(take)), m_pause(pause)
{ }

ConnectionsPoller::~ConnectionsPoller()
{
    // A posted frame or a suspended read is not cancelled and finds m_alive gone; the timer's
    // callback has no such test, so the timer must be cancelled.
    m_alive.reset();
    if (m_timer != 0) {
        m_scheduler.cancel(m_timer);
    }
}

void ConnectionsPoller::start()
{
    poll();
}

void ConnectionsPoller::closeConnection(const QString& id)
{
    m_actions.closeConnection(id);
    read(false);
}

void ConnectionsPoller::closeConnections()
{
    m_actions.closeConnections();
    read(false);
}

bool ConnectionsPoller::waiting() const
{
    return m_timer != 0 && m_scheduler.isActive(m_timer);
}

void ConnectionsPoller::poll()
{
    m_timer = 0;
    m_frame.post([alive = std::weak_ptr<bool>(m_alive), this] {
        if (alive.lock()) {
            read(true);
        }
    });
}

QCoro::Task<void> ConnectionsPoller::read(bool thenWait)
{
    // Taken before the coroutine suspends, since no member may be touched after the wait until
    // this was tested.
    const std::weak_ptr<bool> alive = m_alive;
    std::optional<QList<Connection>> list;
    try {
        auto asking = m_actions.getConnections();
        list = co_await std::move(asking);
    } catch (...) {
        // Logged whether or not the poller is still there: the core's answer was wrong.
        qCWarning(lcConnections).noquote() << "an unreadable connections reply was skipped:"
                                           << FailureText::of(std::current_exception(), FailureText::unknownError());
    }
    if (!alive.lock()) {
        co_return;
    }
    if (list) {
        m_take(*list);
    }
    // Also reached after a failed read, so one bad reply does not end the loop.
    if (thenWait) {
        m_timer = m_scheduler.start(m_pause, [this] { poll(); });
    }
}

}  // namespace veskar
