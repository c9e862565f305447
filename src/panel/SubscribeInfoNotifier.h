#pragma once

#include "panel/AccountSlice.h"
#include "panel/SubscribeInfo.h"

#include <chrono>
#include <functional>
#include <optional>

namespace veskar {

class ApiService;
class Clock;

/// The account's subscription as the screens and the managed synchronisation read it. A
/// non-forced fetch reuses an answer taken at most five minutes ago.
class SubscribeInfoNotifier : public AccountSlice {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<SubscribeResponse>(bool force)>;

    SubscribeInfoNotifier(Fetch fetch, const Clock& clock, QObject* parent = nullptr);
    /// Fetches through the panel client.
    SubscribeInfoNotifier(ApiService& api, const Clock& clock, QObject* parent = nullptr);

    const std::optional<SubscribeInfo>& value() const { return m_value; }
    QCoro::Task<void> fetchSubscribeInfo(bool force = false) { return fetch(force); }
    void clearSubscribeInfo();

    static constexpr std::chrono::milliseconds kFreshFor{std::chrono::minutes(5)};

protected:
    QCoro::Task<void> request(quint64 generation, bool force) override;
    bool isFresh() const override;

private:
    Fetch m_fetch;
    const Clock& m_clock;
    std::optional<SubscribeInfo> m_value;
    std::optional<qint64> m_lastFetchMs;
};

}  // namespace veskar
