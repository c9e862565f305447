/*
 * Turns one subscription record and one fixed moment into what a card shows: traffic used, days
 * left, the action offered, a colour band and the expiry text. The constructor copies both inputs
 * and nothing is cached, so the answers of one object agree with each other and a later moment
 * needs a new object. The expiry tests rest on pastExpiry() and daysLeft(), and the other answers
 * build on those. Masking an e-mail address uses neither input.
 */
#include "panel/SubscriptionSummary.h"

#include "model/DisplayFormat.h"
#include "model/Saturating.h"

#include <QStringList>
#include <QTimeZone>

#include <algorithm>
#include <limits>

namespace veskar {

namespace {

constexpr qint64 subscriptionSummaryDayMs = 24LL * 3600 * 1000;

}  // namespace

SubscriptionSummary::SubscriptionSummary(const SubscribeInfo& info, const QDateTime& now) : m_info(info), m_now(now)
{ }

qint64 SubscriptionSummary::used() const
{
    return Saturating::sum({m_info.u, m_info.d});
}

double SubscriptionSummary::usageRatio() const
{
    if (total() < 1) {
        return 0;
    }
    // Usage above the allowance is held at full: 120 used of 100 gives 1.0, not 1.2.
    return std::clamp(static_cast<double>(used()) / static_cast<double>(total()), 0.0, 1.0);
}

std::optional<qint64> SubscriptionSummary::daysLeft() const
{
    if (!m_info.expiredAt) {
        return std::nullopt;
    }
    // Days are counted on the calendar of the zone "now" is given in, as the date beside the
    // count is shown: an expiry tomorrow morning is one day away even with hours left, and a day
    // that daylight saving shortens or lengthens is still one day.
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 1000;
    // The bound keeps the seconds within what still fits in qint64 as milliseconds. An invalid
    // "now" or expiry also drops to the plain count below.
    if (m_now.isValid() && *m_info.expiredAt <= limit && *m_info.expiredAt >= -limit) {
        const QDateTime expiry = QDateTime::fromSecsSinceEpoch(*m_info.expiredAt, m_now.timeZone());
        if (expiry.isValid()) {
            return m_now.date().daysTo(expiry.date());
        }
    }
    // An instant past the calendar's range is far away either way.
    const qint64 leftMs = Saturating::sum({Saturating::product(*m_info.expiredAt, 1000), -m_now.toMSecsSinceEpoch()});
    // The division cuts toward zero: 36 hours left gives 1, 12 hours past gives 0.
    return leftMs / subscriptionSummaryDayMs;
}

bool SubscriptionSummary::expiringSoon() const
{
    const std::optional<qint64> days = daysLeft();
    // On the expiry date daysLeft() is 0 both before and after the instant, so pastExpiry() has to
    // rule out the later part of that day.
    return days && !pastExpiry() && *days >= 0 && *days <= 5;
}

bool SubscriptionSummary::expired() const
{
    return pastExpiry();
}

bool SubscriptionSummary::pastExpiry() const
{
    return m_info.expiredAt && m_now.toMSecsSinceEpoch() > Saturating::product(*m_info.expiredAt, 1000);
}

bool SubscriptionSummary::shouldShowReset() const
{
    if (!m_info.hasPlan() || !m_info.expiredAt || pastExpiry() || total() <= 0) {
        return false;
    }
    return static_cast<double>(used()) / static_cast<double>(total()) >= 0.8;
}

// The order of the tests decides which action wins: a plan with 3 days left and 95 % used gives
// remainingDays, not buyResetPackage.
SubscriptionAction SubscriptionSummary::action() const
{
    if (!m_info.hasPlan()) {
        return SubscriptionAction::buyPlan;
    }
    if (expired()) {
        return SubscriptionAction::alreadyExpired;
    }
    if (expiringSoon()) {
        return *daysLeft() == 0 ? SubscriptionAction::todayExpired : SubscriptionAction::remainingDays;
    }
    return shouldShowReset() ? SubscriptionAction::buyResetPackage : SubscriptionAction::none;
}

bool SubscriptionSummary::showResetLine() const
{
    return m_info.resetDay && m_info.expiredAt && !pastExpiry() && !expiringSoon();
}

bool SubscriptionSummary::expiryAlarming() const
{
    return expiringSoon() || !m_info.expiredAt;
}

// The limits belong to the lower band: exactly 0.9 is still orange and exactly 0.7 still primary.
UsageBand SubscriptionSummary::band() const
{
    const double ratio = usageRatio();
    if (ratio > 0.9) {
        return UsageBand::error;
    }
    return ratio > 0.7 ? UsageBand::orange : UsageBand::primary;
}

QString SubscriptionSummary::expiryText(const QString& noExpiryText, const QString& expiredText) const
{
    if (!m_info.expiredAt) {
        return noExpiryText;
    }
    if (pastExpiry()) {
        return expiredText;
    }
    return DisplayFormat::formatEpochSeconds(*m_info.expiredAt, DateTimePattern::date, m_now.timeZone())
        .value_or(noExpiryText);
}

QString SubscriptionSummary::maskEmail(const QString& email)
{
    if (email.isEmpty()) {
        return email;
    }
    const QStringList parts = email.split(QLatin1Char('@'));
    if (parts.size() != 2) {
        return email;
    }
    const QString& local = parts[0];
    const QString& domain = parts[1];
    QString out = local.left(1) + QStringLiteral("****");
    const QStringList labels = domain.split(QLatin1Char('.'));
    if (labels.size() > 1) {
        if (!labels[0].isEmpty()) {
            out += labels[0].right(1);
        }
        out += QLatin1Char('.') + labels.mid(1).join(QLatin1Char('.'));
    }
    return out;
}

}  // namespace veskar
