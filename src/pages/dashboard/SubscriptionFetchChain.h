#pragma once

#include "panel/OneInFlight.h"
#include "widgets/LoadState.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace veskar {

/// The subscription card's refresh of the account: the user's record, then the subscription's.
/// At most one chain runs; a request that is not forced joins it, and every forced request made
/// while it runs is answered by exactly one further (forced) pass, all of them ending with it.
/// The chain never fails: its failure text is kept for the card to show.
class SubscriptionFetchChain : public QObject {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<void>(bool force)>;

    SubscriptionFetchChain(Fetch fetchUser, Fetch fetchSubscription, QObject* parent = nullptr);
    ~SubscriptionFetchChain() override;

    /// Asks for fresh data; ends when the chain it joined has ended.
    QCoro::Task<void> fetchData(bool force = false);
    /// Whether a chain is running (or none has ended yet), and the failure text of the last
    /// chain, none after a success.
    const LoadState& load() const { return m_load; }
    bool isLoading() const { return m_load.isLoading(); }
    const std::optional<QString>& error() const { return m_load.error(); }
    void clearError();
    /// Passes run so far (for the card's tests and diagnostics).
    int passes() const { return m_passes; }

    /// The card is going away: forced waiters are let go and no further pass is asked for.
    void stop();

signals:
    void stateChanged();

private:
    QCoro::Task<bool> runChain(bool force);

    Fetch m_fetchUser;
    Fetch m_fetchSubscription;
    LoadState m_load;
    OneInFlight<bool> m_flight{{OneInFlight<bool>::Forced::queuesOneMore, OneInFlight<bool>::FurtherRun::withinTheRun}};
    int m_passes = 0;
};

}  // namespace veskar
