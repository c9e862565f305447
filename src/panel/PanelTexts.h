/*
 * Gives the panel client one function for each message it shows, each asking `appLocalizations()`
 * at the time of the call. Nothing is cached here, so a later call can follow a change of
 * language, while a string already handed out stays as it was. Some functions pass a value into
 * the message, such as an error text, a count or an HTTP status. The functions are inline so that
 * several source files can include this header.
 */
#pragma once

#include "l10n/AppLocalizations.h"

#include <QString>

namespace veskar::texts {

// The messages the panel client produces, in the user-interface language of the moment.
inline QString pleaseLoginFirst()
{
    // Fetched anew on each call: a text kept in a static would stay in the language of its first
    // use.
    return appLocalizations().pleaseLoginFirst();
}
inline QString requestFailed()
{
    return appLocalizations().requestFailed();
}
inline QString networkErrorCheckConnection()
{
    return appLocalizations().networkErrorCheckConnection();
}
inline QString failureAnswerUnreadable()
{
    return appLocalizations().failureAnswerUnreadable();
}
inline QString failureAnswerTooLarge()
{
    // Looked up by a key string, unlike the other functions here, which call a named method. The
    // compiler catches a misspelt method name but not a misspelt key, so take care when renaming
    // this one.
    return appLocalizations().lookupKey(QStringLiteral("failureAnswerTooLarge"));
}
inline QString gatewayResponseFormatError()
{
    return appLocalizations().gatewayResponseFormatError();
}
inline QString gatewayEmptyResponseData()
{
    return appLocalizations().gatewayEmptyResponseData();
}
inline QString gatewayRequestFailedWithError(const QString& e)
{
    // The detail is handed on unchanged and is not translated here, so the message can mix the
    // interface language with that of `e`.
    return appLocalizations().gatewayRequestFailedWithError(e);
}
inline QString gatewayResponseInvalidWithError(const QString& e)
{
    return appLocalizations().gatewayResponseInvalidWithError(e);
}
inline QString cannotGetConfigError()
{
    return appLocalizations().cannotGetConfigError();
}
inline QString parseFailed()
{
    // Has no place for a detail; a caller that knows the cause has to log or carry it separately,
    // or use one of the messages that take an error text.
    return appLocalizations().parseFailed();
}
inline QString unknownPlan()
{
    // `orderPlan` stores this text as the plan's name, so an order read before a change of
    // language keeps the old wording until it is read again.
    return appLocalizations().unknownPlan();
}
inline QString resetPasswordFailed()
{
    return appLocalizations().resetPasswordFailed();
}
inline QString loadUserInfoFailed()
{
    return appLocalizations().loadUserInfoFailed();
}
inline QString gettingPlanInfoFailed()
{
    return appLocalizations().gettingPlanInfoFailed();
}
inline QString getPlanDetailFailed()
{
    return appLocalizations().getPlanDetailFailed();
}
inline QString createOrderFailed()
{
    return appLocalizations().createOrderFailed();
}
inline QString cancelOrderFailed()
{
    return appLocalizations().cancelOrderFailed();
}
inline QString checkCouponFailed()
{
    return appLocalizations().checkCouponFailed();
}
inline QString replyFailed()
{
    return appLocalizations().replyFailed();
}
inline QString failedToCloseTicket()
{
    return appLocalizations().failedToCloseTicket();
}
inline QString withdrawFailed()
{
    return appLocalizations().withdrawFailed();
}
inline QString transferFailed()
{
    return appLocalizations().transferFailed();
}
inline QString transferSuccess()
{
    return appLocalizations().transferSuccess();
}
inline QString getWithdrawConfigFailed()
{
    return appLocalizations().getWithdrawConfigFailed();
}
inline QString loadingFailed()
{
    return appLocalizations().loadingFailed();
}
inline QString newVersionAvailable()
{
    return appLocalizations().newVersionAvailable();
}
inline QString waitingPayment()
{
    // The first of the five texts `OrderDetail::getStatusText` picks by number: 0 is this one,
    // then 1 `openingService`, 2 `canceled`, 3 `completed` and 4 `deduction`. Code that needs to
    // know the state should compare the number, since the text changes with the language.
    return appLocalizations().waitingPayment();
}
inline QString openingService()
{
    return appLocalizations().openingService();
}
inline QString canceled()
{
    return appLocalizations().canceled();
}
inline QString completed()
{
    return appLocalizations().completed();
}
inline QString deduction()
{
    return appLocalizations().deduction();
}
inline QString unknownStatus()
{
    // The order status fallback: a status of 5, for example, shows this until the switch in
    // `getStatusText` gets a case for it.
    return appLocalizations().unknownStatus();
}
inline QString low()
{
    return appLocalizations().low();
}
inline QString medium()
{
    return appLocalizations().medium();
}
inline QString high()
{
    return appLocalizations().high();
}
inline QString unknown()
{
    // An entry of its own, apart from `unknownStatus` and `unknownPlan`, so rewording one does not
    // touch the others.
    return appLocalizations().unknown();
}
inline QString ticketStatusPending()
{
    return appLocalizations().ticketStatusPending();
}
inline QString ticketStatusClosed()
{
    return appLocalizations().ticketStatusClosed();
}
inline QString ticketStatusProcessed()
{
    return appLocalizations().ticketStatusProcessed();
}
inline QString discountPercentOff(qint64 percent)
{
    // The percentage is passed on as given, without clamping or conversion: 20 goes in as 20, and
    // a caller that does not want a message for 0 or a negative number must check first.
    return appLocalizations().discountPercentOff(percent);
}
inline QString noPlan()
{
    // Not the text for an order whose plan has no name; `orderPlan` uses `unknownPlan` for that.
    return appLocalizations().noPlan();
}
inline QString planExpired()
{
    return appLocalizations().planExpired();
}
inline QString trafficExhausted()
{
    return appLocalizations().trafficExhausted();
}
inline QString subscriptionAccessDenied()
{
    return appLocalizations().subscriptionAccessDenied();
}
inline QString waitingCoreApplyTimeout()
{
    return appLocalizations().waitingCoreApplyTimeout();
}
inline QString subscriptionContentEmpty()
{
    return appLocalizations().subscriptionContentEmpty();
}
inline QString subscriptionUpdateFailedFallback()
{
    return appLocalizations().subscriptionUpdateFailedFallback();
}
inline QString renewSubscription()
{
    return appLocalizations().renewSubscription();
}
inline QString buyResetPackage()
{
    return appLocalizations().buyResetPackage();
}
inline QString buyPlan()
{
    return appLocalizations().buyPlan();
}
inline QString bootSyncingTime()
{
    return appLocalizations().bootSyncingTime();
}
inline QString bootFetchingConfig()
{
    return appLocalizations().bootFetchingConfig();
}
inline QString bootConfigFetched()
{
    return appLocalizations().bootConfigFetched();
}
inline QString bootCheckingAvailability()
{
    return appLocalizations().bootCheckingAvailability();
}
inline QString bootInitCompleted()
{
    return appLocalizations().bootInitCompleted();
}
inline QString bootConfigLoadFailedCannotConnectApi()
{
    return appLocalizations().bootConfigLoadFailedCannotConnectApi();
}
inline QString bootConfigFetchTimeout()
{
    return appLocalizations().bootConfigFetchTimeout();
}
inline QString bootCannotConnectApiWithError(const QString& e)
{
    // Wraps the detail in a QVariant, where the two gateway messages with an error text pass the
    // QString itself.
    return appLocalizations().bootCannotConnectApiWithError(QVariant(e));
}
inline QString bootConfigHostsEmpty()
{
    return appLocalizations().bootConfigHostsEmpty();
}
inline QString gatewayCheckingAvailabilityWithCount(int n, int total)
{
    // Both arguments are ints, so swapping them still compiles: the count comes first and the
    // total second, as in 2 of 5.
    return appLocalizations().gatewayCheckingAvailabilityWithCount(n, total);
}
inline QString gatewayAvailableEndpointConfirmed()
{
    return appLocalizations().gatewayAvailableEndpointConfirmed();
}
inline QString gatewayProbeFailedNoAvailable()
{
    return appLocalizations().gatewayProbeFailedNoAvailable();
}
inline QString gatewayProbeCanceled()
{
    return appLocalizations().gatewayProbeCanceled();
}
inline QString gatewayProbingAvailableEndpoints()
{
    return appLocalizations().gatewayProbingAvailableEndpoints();
}
inline QString gatewayProbeSwitchedToAvailable()
{
    return appLocalizations().gatewayProbeSwitchedToAvailable();
}
inline QString gatewayProbeErrorTryLater()
{
    return appLocalizations().gatewayProbeErrorTryLater();
}
inline QString gatewayMainEndpointNetworkFailed()
{
    return appLocalizations().gatewayMainEndpointNetworkFailed();
}
inline QString bootInitializing()
{
    return appLocalizations().bootInitializing();
}
inline QString bootCheckingLoginStatus()
{
    return appLocalizations().bootCheckingLoginStatus();
}
inline QString bootSessionInvalidTryingAutoLogin()
{
    return appLocalizations().bootSessionInvalidTryingAutoLogin();
}
inline QString bootTryingAutoLogin()
{
    return appLocalizations().bootTryingAutoLogin();
}
inline QString loginExpiredPleaseLoginAgain()
{
    return appLocalizations().loginExpiredPleaseLoginAgain();
}
inline QString gatewayProbeFailed()
{
    // A separate entry from `gatewayProbeFailedNoAvailable`; the names are close and both take no
    // argument, so picking the wrong one compiles without notice.
    return appLocalizations().gatewayProbeFailed();
}
inline QString noFoundSubscription()
{
    return appLocalizations().noFoundSubscription();
}
inline QString subscriptionDownloadFailedHttp(int status)
{
    // Needs a real HTTP status such as 404. A failure without one, the kind `networkFailureOf`
    // sorts, has no number to put here and calls for another message.
    return appLocalizations().subscriptionDownloadFailedHttp(status);
}

}  // namespace veskar::texts
