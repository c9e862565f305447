#pragma once

#include "model/FailureText.h"
#include "panel/SubscribeInfo.h"

#include <QDateTime>

#include <exception>
#include <functional>
#include <stdexcept>

namespace veskar {

enum class SubscriptionEntitlement { unknown, allowed, denied };
enum class SubscriptionDenialReason { noPlan, expired, trafficExhausted, accessDenied };
enum class SubscriptionUpdatePhase { idle, downloading, applying, failed };
enum class SubscriptionUpdateFailureKind { network, accessDenied, coreApply, invalidContent, unknown };
enum class SubscriptionBootstrapStatus {
    none,
    success,
    skippedNoPlan,
    skippedExpired,
    skippedTrafficExhausted,
    failedAccessDenied,
    failedNetwork,
    failedCoreApply,
    failedInvalidContent,
    failedUnknown
};
enum class ManagedSubscriptionRetryStrategy {
    downloadKnownUrl,
    refreshSubscribeInfo,
    refreshSubscribeInfoWithKnownUrlFallback
};

/// The account's entitlement to the managed subscription.
struct SubscriptionStatus {
    SubscriptionEntitlement entitlement = SubscriptionEntitlement::unknown;
    std::optional<SubscriptionDenialReason> reason;
    /// Kept as its catalogue key where it has one, so it reads in the language of the moment.
    std::optional<ShownText> message;

    static SubscriptionStatus unknownStatus() { return {}; }
    static SubscriptionStatus allowedStatus() { return {SubscriptionEntitlement::allowed, std::nullopt, std::nullopt}; }
    static SubscriptionStatus denied(SubscriptionDenialReason reason);
    bool operator==(const SubscriptionStatus&) const = default;
};

/// The state of the managed-subscription synchronisation; replaced whole on every change.
struct SubscriptionUpdateState {
    SubscriptionUpdatePhase phase = SubscriptionUpdatePhase::idle;
    std::optional<QString> subscribeUrl;
    std::optional<QString> profileId;
    bool silent = false;
    /// Why the last run failed or was denied; kept as its catalogue key where it has one, so a
    /// change of language shows it anew.
    std::optional<ShownText> errorMessage;
    std::optional<QDateTime> lastSuccessAt;
    bool initialSyncCompleted = false;
    SubscriptionBootstrapStatus bootstrapStatus = SubscriptionBootstrapStatus::none;
    std::optional<SubscriptionUpdateFailureKind> failureKind;

    bool isInProgress() const
    {
        return phase == SubscriptionUpdatePhase::downloading || phase == SubscriptionUpdatePhase::applying;
    }
};

/// A classified failure of a synchronisation run.
class SubscriptionUpdateError : public std::runtime_error {
public:
    SubscriptionUpdateError(SubscriptionUpdateFailureKind kind, ShownText message);
    SubscriptionUpdateFailureKind kind;
    ShownText message;
};

/// The wait for the core to apply a configuration ran out.
class CoreApplyTimeoutError : public std::runtime_error {
public:
    CoreApplyTimeoutError() : std::runtime_error("core apply timed out") { }
};

struct SubscriptionFailure {
    SubscriptionUpdateFailureKind kind;
    ShownText message;
};

/// A recovery offered for a denial: a label, an icon kind and the action.
struct SubscriptionRecoveryAction {
    enum class Icon { renew, reset, shoppingCart };
    QString label;
    Icon icon;
    std::function<void()> action;
};

/// The pure rules around entitlement and synchronisation failures.
namespace SubscriptionRules {
std::optional<SubscriptionDenialReason> denialReason(const std::optional<SubscribeInfo>& info,
    const Clock& clock = SystemClock::instance());
ShownText denialMessage(SubscriptionDenialReason reason);
/// The message for a refused download, from the denial the current subscription gives.
ShownText accessDeniedMessage(const std::optional<SubscribeInfo>& current,
    const Clock& clock = SystemClock::instance());
ShownText defaultMessage(SubscriptionUpdateFailureKind kind,
    const std::optional<SubscribeInfo>& current = std::nullopt);
SubscriptionBootstrapStatus bootstrapStatusForDenial(SubscriptionDenialReason reason);
SubscriptionBootstrapStatus bootstrapStatusForFailure(SubscriptionUpdateFailureKind kind);
/// What a failure tells the user, kept by its catalogue key where it has one.
ShownText failureText(const std::exception_ptr& error);
/// The same in the current language (for the log).
QString formatFailure(const std::exception_ptr& error);
SubscriptionFailure classify(const std::exception_ptr& error,
    const std::optional<SubscribeInfo>& current = std::nullopt);
ManagedSubscriptionRetryStrategy selectManagedSubscriptionRetryStrategy(
    std::optional<SubscriptionUpdateFailureKind> lastFailureKind, bool forceRefreshSubscribeInfo, bool hasKnownUrl,
    const SubscriptionStatus& status);
/// The node selector's recovery for a denied status; `openPlanDetail` gets the plan id.
std::optional<SubscriptionRecoveryAction> recoveryAction(const SubscriptionStatus& status, qint64 currentPlanId,
    std::function<void(qint64)> openPlanDetail, std::function<void()> openPlanList);
}  // namespace SubscriptionRules

}  // namespace veskar
