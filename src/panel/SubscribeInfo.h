#pragma once

#include "panel/PanelJson.h"
#include "platform/Clock.h"

namespace veskar {

/// The plan summary nested in the subscription answer; equal by value.
struct SubscribePlan {
    qint64 id = 0;
    QString name;
    std::optional<qint64> monthPrice;

    static SubscribePlan empty();
    static SubscribePlan fromJson(const Json& object);
    Json toJson() const;
    bool operator==(const SubscribePlan&) const = default;
};

/// The panel's view of the account's subscription (times in Unix seconds, traffic in bytes).
/// Read tolerantly: a record is always produced.
struct SubscribeInfo {
    std::optional<qint64> expiredAt;
    qint64 u = 0;
    qint64 d = 0;
    qint64 transferEnable = 0;
    std::optional<qint64> planId;
    bool hasResolvedPlanId = false;
    SubscribePlan plan = SubscribePlan::empty();
    std::optional<QString> subscribeUrl;
    std::optional<qint64> resetDay;

    static SubscribeInfo empty();
    static SubscribeInfo fromJson(const Json& object);
    Json toJson() const;

    bool isExpired(const Clock& clock = SystemClock::instance()) const;
    bool isTrafficExhausted() const;
    bool hasPlan() const;
    qint64 planIdOrZero() const;
};

struct SubscribeResponse {
    SubscribeInfo data;

    static SubscribeResponse fromJson(const Json& object);
    Json toJson() const;
};

}  // namespace veskar
