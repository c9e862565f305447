#include "panel/SubscriptionStatus.h"

#include "model/FailureText.h"
#include "panel/HttpTypes.h"
#include "panel/PanelLogging.h"
#include "panel/PanelTexts.h"

namespace veskar {

SubscriptionStatus SubscriptionStatus::denied(SubscriptionDenialReason r)
{
    return {SubscriptionEntitlement::denied, r, SubscriptionRules::denialMessage(r)};
}

SubscriptionUpdateError::SubscriptionUpdateError(SubscriptionUpdateFailureKind k, QString m)
    : std::runtime_error("Exception: " + m.toStdString()), kind(k), message(std::move(m))
{ }

std::optional<SubscriptionDenialReason> SubscriptionRules::denialReason(const std::optional<SubscribeInfo>& info,
    const Clock& clock)
{
    if (!info) {
        return std::nullopt;
    }
    if (info->hasResolvedPlanId && !info->hasPlan()) {
        return SubscriptionDenialReason::noPlan;
    }
    if (info->isExpired(clock)) {
        return SubscriptionDenialReason::expired;
    }
    if (info->isTrafficExhausted()) {
        return SubscriptionDenialReason::trafficExhausted;
    }
    return std::nullopt;
}

QString SubscriptionRules::denialMessage(SubscriptionDenialReason reason)
{
    switch (reason) {
    case SubscriptionDenialReason::noPlan:
        return texts::noPlan();
    case SubscriptionDenialReason::expired:
        return texts::planExpired();
    case SubscriptionDenialReason::trafficExhausted:
        return texts::trafficExhausted();
    case SubscriptionDenialReason::accessDenied:
        return texts::subscriptionAccessDenied();
    }
    return texts::subscriptionAccessDenied();
}

QString SubscriptionRules::accessDeniedMessage(const std::optional<SubscribeInfo>& current, const Clock& clock)
{
    return denialMessage(denialReason(current, clock).value_or(SubscriptionDenialReason::accessDenied));
}

QString SubscriptionRules::defaultMessage(SubscriptionUpdateFailureKind kind,
    const std::optional<SubscribeInfo>& current)
{
    switch (kind) {
    case SubscriptionUpdateFailureKind::network:
        return texts::networkErrorCheckConnection();
    case SubscriptionUpdateFailureKind::accessDenied:
        return accessDeniedMessage(current);
    case SubscriptionUpdateFailureKind::coreApply:
        return texts::waitingCoreApplyTimeout();
    case SubscriptionUpdateFailureKind::invalidContent:
        return texts::subscriptionContentEmpty();
    case SubscriptionUpdateFailureKind::unknown:
        return texts::subscriptionUpdateFailedFallback();
    }
    return texts::subscriptionUpdateFailedFallback();
}

SubscriptionBootstrapStatus SubscriptionRules::bootstrapStatusForDenial(SubscriptionDenialReason reason)
{
    switch (reason) {
    case SubscriptionDenialReason::noPlan:
        return SubscriptionBootstrapStatus::skippedNoPlan;
    case SubscriptionDenialReason::expired:
        return SubscriptionBootstrapStatus::skippedExpired;
    case SubscriptionDenialReason::trafficExhausted:
        return SubscriptionBootstrapStatus::skippedTrafficExhausted;
    case SubscriptionDenialReason::accessDenied:
        return SubscriptionBootstrapStatus::failedAccessDenied;
    }
    return SubscriptionBootstrapStatus::failedUnknown;
}

SubscriptionBootstrapStatus SubscriptionRules::bootstrapStatusForFailure(SubscriptionUpdateFailureKind kind)
{
    switch (kind) {
    case SubscriptionUpdateFailureKind::network:
        return SubscriptionBootstrapStatus::failedNetwork;
    case SubscriptionUpdateFailureKind::accessDenied:
        return SubscriptionBootstrapStatus::failedAccessDenied;
    case SubscriptionUpdateFailureKind::coreApply:
        return SubscriptionBootstrapStatus::failedCoreApply;
    case SubscriptionUpdateFailureKind::invalidContent:
        return SubscriptionBootstrapStatus::failedInvalidContent;
    case SubscriptionUpdateFailureKind::unknown:
        return SubscriptionBootstrapStatus::failedUnknown;
    }
    return SubscriptionBootstrapStatus::failedUnknown;
}

QString SubscriptionRules::formatFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SubscriptionUpdateError& e) {
        return e.message;
    } catch (const CoreApplyTimeoutError&) {
        return texts::waitingCoreApplyTimeout();
    } catch (const HttpError& e) {
        if (e.hasDiagnostic()) {
            qCWarning(lcPanel) << "[Sub][update] download failed:" << e.message;
        }
        const QString reason = e.reason();
        return reason.isEmpty() ? texts::requestFailed() : reason;
    } catch (...) {
        return FailureText::of(std::current_exception(), FailureText::unknownError(), FailureText::Prefix::removed);
    }
}

SubscriptionFailure SubscriptionRules::classify(const std::exception_ptr& error,
    const std::optional<SubscribeInfo>& current)
{
    try {
        std::rethrow_exception(error);
    } catch (const SubscriptionUpdateError& e) {
        const QString message = e.message.trimmed().isEmpty() ? defaultMessage(e.kind, current) : e.message;
        return {e.kind, message};
    } catch (const CoreApplyTimeoutError&) {
        return {SubscriptionUpdateFailureKind::coreApply, texts::waitingCoreApplyTimeout()};
    } catch (const HttpError&) {
        const QString text = formatFailure(error);
        return {text == texts::networkErrorCheckConnection() ? SubscriptionUpdateFailureKind::network
                                                             : SubscriptionUpdateFailureKind::unknown,
            text};
    } catch (...) {
        return {SubscriptionUpdateFailureKind::unknown, formatFailure(error)};
    }
}

ManagedSubscriptionRetryStrategy SubscriptionRules::selectManagedSubscriptionRetryStrategy(
    std::optional<SubscriptionUpdateFailureKind> lastFailureKind, bool force, bool hasKnownUrl,
    const SubscriptionStatus& status)
{
    const bool denied = status.entitlement == SubscriptionEntitlement::denied;
    const bool fallbackAllowed = hasKnownUrl &&
        (!denied ||
            (status.reason &&
                (*status.reason == SubscriptionDenialReason::noPlan ||
                    *status.reason == SubscriptionDenialReason::expired ||
                    *status.reason == SubscriptionDenialReason::accessDenied)));
    if (!force) {
        if (!hasKnownUrl) {
            return ManagedSubscriptionRetryStrategy::refreshSubscribeInfo;
        }
        if (!denied) {
            return lastFailureKind == SubscriptionUpdateFailureKind::accessDenied
                ? ManagedSubscriptionRetryStrategy::refreshSubscribeInfo
                : ManagedSubscriptionRetryStrategy::downloadKnownUrl;
        }
    }
    return fallbackAllowed ? ManagedSubscriptionRetryStrategy::refreshSubscribeInfoWithKnownUrlFallback
                           : ManagedSubscriptionRetryStrategy::refreshSubscribeInfo;
}

std::optional<SubscriptionRecoveryAction> SubscriptionRules::recoveryAction(const SubscriptionStatus& status,
    qint64 currentPlanId, std::function<void(qint64)> openPlanDetail, std::function<void()> openPlanList)
{
    if (status.entitlement != SubscriptionEntitlement::denied || !status.reason) {
        return std::nullopt;
    }
    switch (*status.reason) {
    case SubscriptionDenialReason::expired:
        return SubscriptionRecoveryAction{texts::renewSubscription(), SubscriptionRecoveryAction::Icon::renew,
            [openPlanDetail, currentPlanId] {
                openPlanDetail(currentPlanId);
            }};
    case SubscriptionDenialReason::trafficExhausted:
        return SubscriptionRecoveryAction{texts::buyResetPackage(), SubscriptionRecoveryAction::Icon::reset,
            [openPlanDetail, currentPlanId] {
                openPlanDetail(currentPlanId);
            }};
    case SubscriptionDenialReason::noPlan:
    case SubscriptionDenialReason::accessDenied:
        return SubscriptionRecoveryAction{texts::buyPlan(), SubscriptionRecoveryAction::Icon::shoppingCart,
            openPlanList};
    }
    return std::nullopt;
}

}  // namespace veskar
