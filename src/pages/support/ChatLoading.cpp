/*
 * Runs the load, failure and reload cycle of a chat page as a small state machine that acts only
 * through its host. Every failure report ends in handleError, which shows the error and, while
 * automatic tries remain, starts a timer whose end asks the host for a reload. Each state change
 * passes through set, which stores state and error before telling the host.
 */
#include "pages/support/ChatLoading.h"

#include "control/Scheduler.h"

#include <memory>

namespace veskar {

namespace {

constexpr int kMaxAutomaticReloads = 3;

}  // namespace

ChatLoading::ChatLoading(ChatHost& host, Scheduler& scheduler, Texts texts, std::chrono::milliseconds retryUnit)
    : m_host(host), m_scheduler(scheduler), m_texts(std::move(texts)), m_retryUnit(retryUnit)
{ }

ChatLoading::~ChatLoading()
{
    // Each pending callback holds a pointer to this object, so none may fire after it is gone.
    for (const Scheduler::TimerId id : m_timers) {
        m_scheduler.cancel(id);
    }
}

void ChatLoading::start()
{
    m_awaitingLoad = true;
    set(State::loading, std::nullopt);
    m_host.createView();
}

void ChatLoading::onLoad()
{
    if (!m_host.isShown() || !m_awaitingLoad) {
        return;
    }
    m_awaitingLoad = false;
    m_retryCount = 0;
    set(State::loaded, std::nullopt);
}

void ChatLoading::onError(const std::optional<QString>& message)
{
    handleError(message.value_or(m_texts.loadingFailed));
}

void ChatLoading::onLoadError(bool mainFrame, const QString& description)
{
    if (mainFrame) {
        handleError(m_texts.loadingFailed + QStringLiteral(": ") + description);
    }
}

void ChatLoading::onHttpError(bool mainFrame, int status, const QString& reason)
{
    if (mainFrame) {
        // Trimming covers an empty reason: 404 with "Not Found" gives "404 Not Found", with none
        // just "404".
        const QString detail = QString(QString::number(status) + QStringLiteral(" ") + reason).trimmed();
        handleError(m_texts.loadingFailed + QStringLiteral(": ") + detail);
    }
}

void ChatLoading::onRenderProcessGone()
{
    handleError(m_texts.renderProcessGone);
}

void ChatLoading::retry()
{
    reload(true);
}

void ChatLoading::handleError(const QString& message)
{
    if (!m_host.isShown()) {
        return;
    }
    m_awaitingLoad = false;
    set(State::error, message);
    if (m_retryCount >= kMaxAutomaticReloads) {
        return;
    }
    // With a unit of 1 s, counts 0, 1 and 2 wait 1, 2 and 3 s; at 3 no timer starts until onLoad
    // resets the count.
    const int n = m_retryCount++;
    // The id is known only once start returns, so the callback reads it from this shared holder.
    auto id = std::make_shared<Scheduler::TimerId>(0);
    *id = m_scheduler.start(m_retryUnit * (n + 1), [this, id] {
        m_timers.erase(*id);
        retryReload();
    });
    m_timers.insert(*id);
}

void ChatLoading::retryReload()
{
    if (m_host.isShown()) {
        reload(false);
    }
}

void ChatLoading::reload(bool hard)
{
    if (!m_host.isShown()) {
        return;
    }
    m_awaitingLoad = true;
    set(State::loading, std::nullopt);
    if (hard) {
        m_host.createView();
        return;
    }
    if (!m_host.reloadView() && m_host.isShown()) {
        m_host.createView();
    }
}

void ChatLoading::set(State state, std::optional<QString> error)
{
    m_state = state;
    m_error = std::move(error);
    m_host.stateChanged();
}

}  // namespace veskar
