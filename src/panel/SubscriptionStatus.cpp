/*
 * Decides what the account's subscription state and a failed synchronisation mean: whether access
 * is denied, which message to show, which status to record, how to retry and which recovery to
 * offer. The rules keep no state of their own; they work from the subscription record, a clock and
 * the caught exception. Denial reasons and failure kinds are the common vocabulary, each mapped
 * separately to a message and a bootstrap status. Messages are mostly catalogue keys, so the text
 * is chosen by key rather than fixed here.
 */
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

// The base class is initialised before the members, so m is read for what() before it is moved
// into message. Only what() carries the "Exception: " prefix.
SubscriptionUpdateError::SubscriptionUpdateError(SubscriptionUpdateFailureKind k, ShownText m)
    : std::runtime_error("Exception: " + m.text().toStdString()), kind(k), message(std::move(m))
{ }

// Returns the first reason that applies, in the order no plan, expired, traffic exhausted; an
// expired account with no traffic left is reported as expired. nullopt covers both an unknown
// subscription and one with nothing against it, so it is no proof of entitlement.
std::optional<SubscriptionDenialReason> SubscriptionRules::denialReason(const std::optional<SubscribeInfo>& info,
    const Clock& clock)
{
    if (!info) {
        return std::nullopt;
    }
    // Without the resolved flag, a record whose plan_id was missing or unreadable would be denied
    // as having no plan.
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

ShownText SubscriptionRules::denialMessage(SubscriptionDenialReason reason)
{
    switch (reason) {
    case SubscriptionDenialReason::noPlan:
        return ShownText::catalogued(QStringLiteral("noPlan"));
    case SubscriptionDenialReason::expired:
        return ShownText::catalogued(QStringLiteral("planExpired"));
    case SubscriptionDenialReason::trafficExhausted:
        return ShownText::catalogued(QStringLiteral("trafficExhausted"));
    case SubscriptionDenialReason::accessDenied:
        break;
    }
    return ShownText::catalogued(QStringLiteral("subscriptionAccessDenied"));
}

ShownText SubscriptionRules::accessDeniedMessage(const std::optional<SubscribeInfo>& current, const Clock& clock)
{
    // A reason visible in the current record gives the more exact message: a refused download on
    // an expired plan says the plan expired. The general access-denied text is used only when the
    // record shows no reason.
    return denialMessage(denialReason(current, clock).value_or(SubscriptionDenialReason::accessDenied));
}

ShownText SubscriptionRules::defaultMessage(SubscriptionUpdateFailureKind kind,
    const std::optional<SubscribeInfo>& current)
{
    switch (kind) {
    case SubscriptionUpdateFailureKind::network:
        return ShownText::catalogued(QStringLiteral("networkErrorCheckConnection"));
    case SubscriptionUpdateFailureKind::accessDenied:
        // No clock is passed, so expiry is judged here by the default system clock.
        return accessDeniedMessage(current);
    case SubscriptionUpdateFailureKind::coreApply:
        return ShownText::catalogued(QStringLiteral("waitingCoreApplyTimeout"));
    case SubscriptionUpdateFailureKind::invalidContent:
        return ShownText::catalogued(QStringLiteral("subscriptionContentEmpty"));
    case SubscriptionUpdateFailureKind::unknown:
        break;
    }
    return ShownText::catalogued(QStringLiteral("subscriptionUpdateFailedFallback"));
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
    // The switch covers every enumerator and has no default, which lets a compiler warn when a new
    // reason is added without a mapping. This line only serves a value outside the enumeration.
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

// Rethrows the stored exception so that the catch clauses can choose by type. The pointer must not
// be null, as std::rethrow_exception requires. New specific types must be caught before the final
// catch-all.
ShownText SubscriptionRules::failureText(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SubscriptionUpdateError& e) {
        return e.message;
    } catch (const CoreApplyTimeoutError&) {
        return ShownText::catalogued(QStringLiteral("waitingCoreApplyTimeout"));
    } catch (const HttpError& e) {
        if (e.hasDiagnostic()) {
            qCWarning(lcPanel) << "[Sub][update] download failed:" << e.message;
        }
        const ShownText reason = e.shownReason();
        // An HTTP error with no reason to show still gets a general request-failed message, so the
        // user does not see a blank.
        return reason.text().isEmpty() ? ShownText::catalogued(QStringLiteral("requestFailed")) : reason;
    } catch (...) {
        return ShownText::of(std::current_exception(), ShownText::catalogued(QStringLiteral("failureUnknown")),
            FailureText::Prefix::removed);
    }
}

QString SubscriptionRules::formatFailure(const std::exception_ptr& error)
{
    return failureText(error).text();
}

// Pairs the failure text with a kind that the retry and bootstrap rules can act on. An HttpError
// becomes only network or unknown here; accessDenied comes from a SubscriptionUpdateError that
// already carries that kind. The pointer must not be null.
SubscriptionFailure SubscriptionRules::classify(const std::exception_ptr& error,
    const std::optional<SubscribeInfo>& current)
{
    try {
        std::rethrow_exception(error);
    } catch (const SubscriptionUpdateError& e) {
        // A blank or whitespace-only message is replaced by the default for its kind; failureText
        // returns such a message unchanged.
        const ShownText message = e.message.text().trimmed().isEmpty() ? defaultMessage(e.kind, current) : e.message;
        return {e.kind, message};
    } catch (const CoreApplyTimeoutError&) {
        return {SubscriptionUpdateFailureKind::coreApply,
            ShownText::catalogued(QStringLiteral("waitingCoreApplyTimeout"))};
    } catch (const HttpError&) {
        const ShownText text = failureText(error);
        // The kind is recognised by its message, so this key must stay the same as the one used
        // for connection failures, or they would be classified as unknown.
        const bool network = text == ShownText::catalogued(QStringLiteral("networkErrorCheckConnection"));
        return {network ? SubscriptionUpdateFailureKind::network : SubscriptionUpdateFailureKind::unknown, text};
    } catch (...) {
        return {SubscriptionUpdateFailureKind::unknown, failureText(error)};
    }
}

// An unforced run downloads the known URL directly unless the status is denied or the last failure
// was a refusal. Otherwise the subscription is refreshed first, with the known URL as a fallback
// only on the last path. For example, unforced with a known URL, an expired status gives the
// fallback strategy and exhausted traffic gives a plain refresh; forced with a known URL and an
// allowed status also gives the fallback.
ManagedSubscriptionRetryStrategy SubscriptionRules::selectManagedSubscriptionRetryStrategy(
    std::optional<SubscriptionUpdateFailureKind> lastFailureKind, bool force, bool hasKnownUrl,
    const SubscriptionStatus& status)
{
    const bool denied = status.entitlement == SubscriptionEntitlement::denied;
    // A denial without a reason, or for exhausted traffic, rules the fallback out.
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
            // An empty lastFailureKind compares unequal to any kind, so a first run with a known
            // URL downloads.
            return lastFailureKind == SubscriptionUpdateFailureKind::accessDenied
                ? ManagedSubscriptionRetryStrategy::refreshSubscribeInfo
                : ManagedSubscriptionRetryStrategy::downloadKnownUrl;
        }
    }
    return fallbackAllowed ? ManagedSubscriptionRetryStrategy::refreshSubscribeInfoWithKnownUrlFallback
                           : ManagedSubscriptionRetryStrategy::refreshSubscribeInfo;
}

// Offers nothing unless the status is denied with a reason. Expired and exhausted accounts go to
// the detail of their current plan, with different labels and icons; the other reasons go to the
// plan list, which needs no id.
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
