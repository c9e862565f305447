#pragma once

#include "panel/SubscribeInfo.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace veskar {

/// The one action the subscription card offers, if any.
enum class SubscriptionAction { none, buyPlan, alreadyExpired, todayExpired, remainingDays, buyResetPackage };

/// The colour band of the traffic bar.
enum class UsageBand { primary, orange, error };

/// What the subscription card shows of a subscription record at a given moment.
class SubscriptionSummary {
public:
    SubscriptionSummary(const SubscribeInfo& info, const QDateTime& now);

    /// Upload and download together, held to the range (the counts come from the panel).
    qint64 used() const;
    qint64 total() const { return m_info.transferEnable; }
    /// Used over total, within 0 to 1; 0 for a total below 1.
    double usageRatio() const;
    /// Calendar days from today to the expiry date, both in the zone of "now" (0 on the expiry
    /// date itself, negative after it); none without an expiry.
    std::optional<qint64> daysLeft() const;
    /// The expiry has not passed and its date is at most five days away.
    bool expiringSoon() const;
    /// The expiry instant has passed.
    bool expired() const;
    /// Now is after the expiry instant.
    bool pastExpiry() const;
    /// 80 % or more of the allowance used on a running plan with an expiry time.
    bool shouldShowReset() const;
    SubscriptionAction action() const;
    /// The reset line shows (expiry and reset day known, not expiring soon, not run out).
    bool showResetLine() const;
    /// The expiry value is drawn in the error colour.
    bool expiryAlarming() const;
    UsageBand band() const;

    /// The expiry date as "yyyy-M-d" with month and day padded to two digits, in local time;
    /// none when there is no expiry, and `expiredText` when it has passed.
    QString expiryText(const QString& noExpiryText, const QString& expiredText) const;

    /// The first letter of the local part, "****", the last letter of the domain's first label
    /// and the rest of the domain; a text that is not one "@" address is returned as it is.
    static QString maskEmail(const QString& email);

private:
    SubscribeInfo m_info;
    QDateTime m_now;
};

}  // namespace veskar
