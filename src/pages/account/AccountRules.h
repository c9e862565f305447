#pragma once

#include "panel/InviteCode.h"
#include "panel/RemoteConfig.h"
#include "panel/SubscribeInfo.h"
#include "panel/SubscriptionSummary.h"
#include "panel/TrafficLog.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace veskar {

/// The account centre's ways to other screens and links, in the order the support card lists
/// them (orders and traffic detail share the first row, the website and the group a later one).
enum class AccountEntry {
    orders,
    trafficDetail,
    tickets,
    customerService,
    officialWebsite,
    joinGroup,
    inviteCodes,
    giftCard,
    tools,
};

/// What the account centre and its pages decide, from plain values.
namespace AccountRules {

/// Which expiry text a subscription gets.
enum class ExpiryKind { buyPlan, infinite, expired, date };

struct ExpiryView {
    ExpiryKind kind = ExpiryKind::buyPlan;
    /// The local date ("2025-03-07") for `date`, else empty.
    QString date;
    /// The pill in the card's header is drawn in the error colour.
    bool pillAlarming = false;
    /// The line of the expanded card is drawn in the error colour and underlined (an absent
    /// expiry counts as passed there, so it invites a renewal).
    bool detailAlarming = false;
    bool operator==(const ExpiryView&) const = default;
};
ExpiryView expiry(const std::optional<SubscribeInfo>& info, const QDateTime& now);

/// Where a tap on the expanded card's expiry line leads.
enum class Renewal { none, plans, planDetail };
Renewal renewal(const std::optional<SubscribeInfo>& info, const QDateTime& now);

struct TrafficView {
    QString used;
    QString total;
    double ratio = 0;
    UsageBand band = UsageBand::primary;
    bool operator==(const TrafficView&) const = default;
};
TrafficView traffic(const SubscribeInfo& info);

/// The support card's entries for the remote configuration (none while it loads or after it
/// failed) and the screens this build has: the built-in entries always, the others only when
/// their screen is there.
QList<AccountEntry> supportEntries(const std::optional<RemoteConfig>& config, const QSet<AccountEntry>& built);

/// Transfer and withdraw are offered while the user holds some commission.
bool commissionActionsEnabled(const std::optional<qint64>& commissionCents);

enum class AmountProblem { none, notAmount, overBalance };
struct AmountCheck {
    AmountProblem problem = AmountProblem::none;
    /// The amount to send, in cents, when there is no problem.
    qint64 cents = 0;
    bool operator==(const AmountCheck&) const = default;
};
/// A typed transfer: a whole number of at least 1 whose hundredfold is at most the balance.
/// A number too large for 64 bits, or whose hundredfold is, is over any balance.
AmountCheck transferAmount(const QString& typed, qint64 balanceCents);

enum class PasswordProblem { none, empty, tooShort, mismatch };
struct PasswordCheck {
    PasswordProblem current = PasswordProblem::none;
    PasswordProblem next = PasswordProblem::none;
    PasswordProblem confirmation = PasswordProblem::none;
    bool ok() const;
    bool operator==(const PasswordCheck&) const = default;
};
/// The three fields as typed, untrimmed; a new password needs six UTF-16 units.
PasswordCheck changePassword(const QString& current, const QString& next, const QString& confirmation);

/// The invitation statistics; a list that stops early reads 0 for what it lacks.
struct InviteStats {
    qint64 invited = 0;
    qint64 totalCents = 0;
    qint64 pendingCents = 0;
    qint64 ratePercent = 0;
    bool operator==(const InviteStats&) const = default;
};
InviteStats inviteStats(const QList<qint64>& stat);
/// A new code may be asked for while the user has fewer than ten.
bool canCreateInviteCode(qsizetype codes);
/// The registration link with the code appended when there is a link (the configuration may be
/// missing altogether); the code alone otherwise.
QString inviteCopyText(const std::optional<RemoteConfig>& config, const QString& code);

struct TrafficRecordView {
    QString date;
    QString rate;
    QString upload;
    QString download;
    QString total;
    bool operator==(const TrafficRecordView&) const = default;
};
TrafficRecordView trafficRecord(const TrafficLog& log, const QTimeZone& zone);

}  // namespace AccountRules

/// Lets a repeated tap through only once the interval has passed since the last one let through.
class TapGuard {
public:
    explicit TapGuard(qint64 intervalMs) : m_intervalMs(intervalMs) { }
    /// True (and the time is kept) when no tap passed before or the last one is at least the
    /// interval back.
    bool pass(qint64 nowMs);

private:
    qint64 m_intervalMs;
    std::optional<qint64> m_lastMs;
};

}  // namespace veskar
