/*
 * Decides from plain values what the account screens show and permit: expiry wording and colours,
 * the renewal target, support entries, checked amounts and passwords, invitation figures and
 * traffic records. The functions in AccountRules keep nothing between calls and take the time,
 * time zone and balance as arguments, so the same input gives the same answer. Panel seconds and
 * cents are multiplied with overflow in mind before they are compared. TapGuard is the one piece
 * with memory: it holds the time of the last tap it accepted.
 */
#include "pages/account/AccountRules.h"

#include "model/DisplayFormat.h"
#include "model/Saturating.h"

#include <QRegularExpression>

namespace veskar {

namespace AccountRules {

namespace {

// The expiry in milliseconds, held to the range: a panel's far-future second count must not
// wrap into the past.
qint64 expiryMs(qint64 expiredAt)
{
    return Saturating::product(expiredAt, 1000);
}

}  // namespace

ExpiryView expiry(const std::optional<SubscribeInfo>& info, const QDateTime& now)
{
    // Starts as buyPlan with an empty date, so the two early returns below need to set nothing but
    // the alarm.
    ExpiryView view;
    if (!info) {
        view.detailAlarming = true;
        return view;
    }
    const SubscriptionSummary summary(*info, now);
    // Worked out before the plan check, so a subscription without a plan can still get a red pill.
    // An expiry of 0 never colours the pill.
    view.pillAlarming = info->expiredAt && *info->expiredAt != 0 && summary.pastExpiry();
    if (!info->hasPlan()) {
        view.detailAlarming = true;
        return view;
    }
    // A missing expiry is read as 0, the epoch, which any present-day time is past; the infinite
    // case therefore leaves here with detailAlarming set although its pill stays calm.
    view.detailAlarming = now.toMSecsSinceEpoch() > expiryMs(info->expiredAt.value_or(0));
    if (!info->expiredAt) {
        view.kind = ExpiryKind::infinite;
        return view;
    }
    if (summary.pastExpiry()) {
        view.kind = ExpiryKind::expired;
        return view;
    }
    view.kind = ExpiryKind::date;
    view.date =
        DisplayFormat::formatEpochSeconds(*info->expiredAt, DateTimePattern::date, now.timeZone()).value_or(QString());
    return view;
}

Renewal renewal(const std::optional<SubscribeInfo>& info, const QDateTime& now)
{
    if (!info || !info->hasPlan()) {
        return Renewal::plans;
    }
    // The moment of expiry itself already counts: with expiredAt 1700000000 the answer changes to
    // planDetail at exactly 1700000000000 ms.
    if (!info->expiredAt || now.toMSecsSinceEpoch() >= expiryMs(*info->expiredAt)) {
        return Renewal::planDetail;
    }
    return Renewal::none;
}

TrafficView traffic(const SubscribeInfo& info)
{
    // The summary gets a null time because the caller supplies none; do not read pastExpiry() from
    // this one.
    const SubscriptionSummary summary(info, QDateTime());
    return {DisplayFormat::formatTrafficGbFromBytes(summary.used()),
        DisplayFormat::formatTrafficGbFromBytes(summary.total()), summary.usageRatio(), summary.band()};
}

QList<AccountEntry> supportEntries(const std::optional<RemoteConfig>& config, const QSet<AccountEntry>& built)
{
    const RemoteConfig c = config.value_or(RemoteConfig{});
    const auto shown = [&built](AccountEntry entry, bool condition) {
        return condition && built.contains(entry);
    };
    // The order of this array is the order of the result. The support card puts two entries in one
    // row only when they are neighbours here, so moving one can split a pair.
    const std::pair<AccountEntry, bool> candidates[] = {
        {AccountEntry::orders, true},
        {AccountEntry::trafficDetail, c.trafficDetails != 0},
        {AccountEntry::tickets, c.onlineTicket != 0},
        {AccountEntry::customerService, !c.chatra.isEmpty() || !c.crisp.isEmpty()},
        {AccountEntry::officialWebsite, !c.hostSource.isEmpty()},
        {AccountEntry::joinGroup, !c.customer.isEmpty()},
        {AccountEntry::inviteCodes, true},
        {AccountEntry::giftCard, c.exchange == 1},
        {AccountEntry::tools, true},
    };
    QList<AccountEntry> entries;
    for (const auto& [entry, condition] : candidates) {
        if (shown(entry, condition)) {
            entries.append(entry);
        }
    }
    return entries;
}

bool commissionActionsEnabled(const std::optional<qint64>& commissionCents)
{
    return commissionCents && *commissionCents != 0;
}

AmountCheck transferAmount(const QString& typed, qint64 balanceCents)
{
    // Checked before the conversion so that "12.5", "1e3" and an empty field are all refused as no
    // amount, while a leading sign passes.
    static const QRegularExpression wholeNumber(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = typed.trimmed();
    if (!wholeNumber.match(text).hasMatch()) {
        return {AmountProblem::notAmount, 0};
    }
    bool fits = false;
    const qint64 amount = text.toLongLong(&fits);
    if (!fits) {
        // Only the digits can be too many for 64 bits: a huge positive number is over any
        // balance, a huge negative one is no amount.
        return {text.startsWith(QLatin1Char('-')) ? AmountProblem::notAmount : AmountProblem::overBalance, 0};
    }
    if (amount < 1) {
        return {AmountProblem::notAmount, 0};
    }
    qint64 cents = 0;
    // The product is checked for overflow before it is compared. With a balance of 2500 cents, 25
    // gives 2500 and passes, while 26 gives 2600 and is over. 92233720368547759 fits 64 bits but
    // its hundredfold does not, so it is over as well.
    if (__builtin_mul_overflow(amount, qint64{100}, &cents) || cents > balanceCents) {
        return {AmountProblem::overBalance, 0};
    }
    return {AmountProblem::none, cents};
}

bool PasswordCheck::ok() const
{
    return current == PasswordProblem::none && next == PasswordProblem::none && confirmation == PasswordProblem::none;
}

PasswordCheck changePassword(const QString& current, const QString& next, const QString& confirmation)
{
    constexpr qsizetype kMinimumLength = 6;
    // Each field is judged on its own, so several problems can be reported at once: "abc"
    // confirmed as "abd" gives tooShort for the new password and mismatch for the confirmation.
    PasswordCheck check;
    if (current.isEmpty()) {
        check.current = PasswordProblem::empty;
    }
    if (next.isEmpty()) {
        check.next = PasswordProblem::empty;
    } else if (next.size() < kMinimumLength) {
        check.next = PasswordProblem::tooShort;
    }
    if (confirmation.isEmpty()) {
        check.confirmation = PasswordProblem::empty;
    } else if (confirmation != next) {
        check.confirmation = PasswordProblem::mismatch;
    }
    return check;
}

InviteStats inviteStats(const QList<qint64>& stat)
{
    // The meaning lies in the position alone. QList::value gives 0 past the end, so {3, 1500}
    // reads as 3 invited, 1500 cents in total, and 0 for the rest.
    return {stat.value(0), stat.value(1), stat.value(2), stat.value(3)};
}

bool canCreateInviteCode(qsizetype codes)
{
    constexpr qsizetype kMostCodes = 10;
    return codes < kMostCodes;
}

QString inviteCopyText(const std::optional<RemoteConfig>& config, const QString& code)
{
    if (config && !config->inviteLink.isEmpty()) {
        // The code is appended with no separator, so the configured link has to end where the code
        // belongs.
        return config->inviteLink + code;
    }
    return code;
}

TrafficRecordView trafficRecord(const TrafficLog& log, const QTimeZone& zone)
{
    // A time that cannot be formatted leaves the date empty. The total is the plain sum of both
    // directions; the server rate is passed on as it is and not multiplied in.
    return {DisplayFormat::formatEpochSeconds(log.recordAt, DateTimePattern::date, zone).value_or(QString()),
        log.serverRate, DisplayFormat::formatBytes(log.u), DisplayFormat::formatBytes(log.d),
        DisplayFormat::formatBytes(Saturating::sum({log.u, log.d}))};
}

}  // namespace AccountRules

bool TapGuard::pass(qint64 nowMs)
{
    // A refused tap does not move the stored time, so steady tapping cannot block forever: with an
    // interval of 2000, taps at 10000, 11500 and 12000 give true, false, true.
    if (m_lastMs && nowMs - *m_lastMs < m_intervalMs) {
        return false;
    }
    m_lastMs = nowMs;
    return true;
}

}  // namespace veskar
