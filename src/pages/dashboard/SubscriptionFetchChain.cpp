/*
 * Runs the two account fetches in order as one chain and keeps its loading and failure state.
 * fetchData() goes through m_flight, which is handed runChain() as the work to run, and
 * stateChanged() tells of the chain's start and end.
 */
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
    m_flight.stop();
}

void SubscriptionFetchChain::clearError()
{
    if (m_load.hasFailed()) {
        m_load.clearError();
        emit stateChanged();
    }
}

QCoro::Task<void> SubscriptionFetchChain::fetchData(bool force)
{
    auto calling = m_flight.call(force, [this](bool forced) { return runChain(forced); });
    co_await std::move(calling);
}

QCoro::Task<bool> SubscriptionFetchChain::runChain(bool force)
{
    QPointer<SubscriptionFetchChain> self(this);
    m_load.start();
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
            // A failed user fetch skips the subscription's in this pass. A later pass that
            // succeeds resets the failure, so the last pass decides.
            failure = FailureText::of(std::current_exception(), QStringLiteral("unknown failure"));
        }
        // The catch path arrives here too, and the object may have gone during either await, so
        // members wait for this check.
        if (!self) {
            co_return false;
        }
        if (!m_flight.takeFurtherRun()) {
            break;
        }
        // A further pass answers forced requests, so it is forced even when the first was not.
        forced = true;
    }
    // Set before the signal, so listeners see the failure and the end together. A stopped chain
    // records none.
    if (failure && !m_flight.isStopped()) {
        m_load.fail(*failure);
    }
    m_load.finish();
    emit stateChanged();
    co_return true;
}

}  // namespace veskar
