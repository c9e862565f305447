#include "pages/dashboard/SubscriptionFetchChain.h"

#include "model/FailureText.h"

#include <QPointer>

namespace veskar {

SubscriptionFetchChain::SubscriptionFetchChain(Fetch fetchUser, Fetch fetchSubscription, QObject* parent)
    : QObject(parent), m_fetchUser(std::move(fetchUser)), m_fetchSubscription(std::move(fetchSubscription))
{ }

SubscriptionFetchChain::~SubscriptionFetchChain()
{
    stop();
}

void SubscriptionFetchChain::stop()
{
    m_stopped = true;
    m_rerun = false;
    settlePending();
}

void SubscriptionFetchChain::clearError()
{
    if (m_error) {
        m_error.reset();
        emit stateChanged();
    }
}

void SubscriptionFetchChain::settlePending()
{
    Outcome::Handle pending = std::move(m_pendingForced);
    m_pendingForced.reset();
    if (pending && !pending->done) {
        pending->value = true;
        pending->done = true;
        emit pending->signal.settled();
    }
}

QCoro::Task<void> SubscriptionFetchChain::fetchData(bool force)
{
    if (m_stopped) {
        co_return;
    }
    Outcome::Handle joined;
    if (!m_running) {
        auto chain = runChain(force);
        joined = Outcome::start(std::move(chain));
        if (!joined->done) {
            m_running = joined;
        }
    } else if (!force) {
        joined = m_running;
    } else {
        if (!m_pendingForced) {
            m_pendingForced = std::make_shared<Outcome::State>();
            m_rerun = true;
        }
        joined = m_pendingForced;
    }
    auto waiting = Outcome::wait(joined);
    co_await std::move(waiting);
}

QCoro::Task<bool> SubscriptionFetchChain::runChain(bool force)
{
    QPointer<SubscriptionFetchChain> self(this);
    m_loading = true;
    m_error.reset();
    emit stateChanged();
    bool forced = force;
    std::optional<QString> failure;
    while (true) {
        ++m_passes;
        try {
            auto user = m_fetchUser(forced);
            co_await std::move(user);
            if (!self) {
                co_return false;
            }
            auto subscription = m_fetchSubscription(forced);
            co_await std::move(subscription);
            failure.reset();
        } catch (...) {
            failure = FailureText::of(std::current_exception(), QStringLiteral("unknown failure"));
        }
        if (!self) {
            co_return false;
        }
        if (!m_rerun || m_stopped) {
            break;
        }
        m_rerun = false;
        forced = true;
    }
    m_running.reset();
    settlePending();
    m_loading = false;
    if (!m_stopped) {
        m_error = failure;
    }
    emit stateChanged();
    co_return true;
}

}  // namespace veskar
