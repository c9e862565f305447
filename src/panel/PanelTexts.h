#pragma once

#include <QString>

namespace veskar::texts {

// The English texts of the messages the panel client produces.
inline QString pleaseLoginFirst()
{
    return QStringLiteral("Please log in first");
}
inline QString requestFailed()
{
    return QStringLiteral("Request failed");
}
inline QString networkErrorCheckConnection()
{
    return QStringLiteral("Network error, please check your connection");
}
inline QString gatewayResponseFormatError()
{
    return QStringLiteral("Invalid response format");
}
inline QString gatewayEmptyResponseData()
{
    return QStringLiteral("Empty response data");
}
inline QString gatewayRequestFailedWithError(const QString& e)
{
    return QStringLiteral("Gateway request failed: ") + e;
}
inline QString gatewayResponseInvalidWithError(const QString& e)
{
    return QStringLiteral("Invalid gateway response: ") + e;
}
inline QString cannotGetConfigError()
{
    return QStringLiteral("Cannot get config, please try again later");
}
inline QString parseFailed()
{
    return QStringLiteral("Parse failed");
}
inline QString unknownPlan()
{
    return QStringLiteral("Unknown plan");
}
inline QString resetPasswordFailed()
{
    return QStringLiteral("Failed to reset password");
}
inline QString loadUserInfoFailed()
{
    return QStringLiteral("Failed to load user info");
}
inline QString gettingPlanInfoFailed()
{
    return QStringLiteral("Failed to get plan info");
}
inline QString getPlanDetailFailed()
{
    return QStringLiteral("Failed to get plan detail");
}
inline QString createOrderFailed()
{
    return QStringLiteral("Failed to create order");
}
inline QString cancelOrderFailed()
{
    return QStringLiteral("Failed to cancel order");
}
inline QString checkCouponFailed()
{
    return QStringLiteral("Failed to check coupon");
}
inline QString replyFailed()
{
    return QStringLiteral("Failed to reply");
}
inline QString failedToCloseTicket()
{
    return QStringLiteral("Failed to close ticket");
}
inline QString withdrawFailed()
{
    return QStringLiteral("The withdrawal application failed");
}
inline QString transferFailed()
{
    return QStringLiteral("Transfer failed");
}
inline QString transferSuccess()
{
    return QStringLiteral("Transfer success");
}
inline QString getWithdrawConfigFailed()
{
    return QStringLiteral("Failed to get withdraw config");
}
inline QString loadingFailed()
{
    return QStringLiteral("Loading failed");
}
inline QString newVersionAvailable()
{
    return QStringLiteral("A new version is available");
}
inline QString waitingPayment()
{
    return QStringLiteral("Waiting payment");
}
inline QString openingService()
{
    return QStringLiteral("Opening service");
}
inline QString canceled()
{
    return QStringLiteral("Canceled");
}
inline QString completed()
{
    return QStringLiteral("Completed");
}
inline QString deduction()
{
    return QStringLiteral("Deduction");
}
inline QString unknownStatus()
{
    return QStringLiteral("Unknown");
}
inline QString low()
{
    return QStringLiteral("Low");
}
inline QString medium()
{
    return QStringLiteral("Medium");
}
inline QString high()
{
    return QStringLiteral("High");
}
inline QString unknown()
{
    return QStringLiteral("Unknown");
}
inline QString ticketStatusPending()
{
    return QStringLiteral("Pending");
}
inline QString ticketStatusClosed()
{
    return QStringLiteral("Closed");
}
inline QString ticketStatusProcessed()
{
    return QStringLiteral("Processed");
}
inline QString discountPercentOff(qint64 percent)
{
    return QString::number(percent) + QStringLiteral("% off");
}
inline QString noPlan()
{
    return QStringLiteral("You currently do not have a valid subscription package, please purchase after use");
}
inline QString planExpired()
{
    return QStringLiteral("Your subscription package has expired, please renew after use");
}
inline QString trafficExhausted()
{
    return QStringLiteral(
        "Your current plan traffic has been exhausted. Please wait for reset or purchase a traffic reset.");
}
inline QString subscriptionAccessDenied()
{
    return QStringLiteral("Your subscription is currently unavailable. Please purchase or renew and try again.");
}
inline QString waitingCoreApplyTimeout()
{
    return QStringLiteral("Timed out waiting for the core to apply configuration");
}
inline QString subscriptionContentEmpty()
{
    return QStringLiteral("Subscription content is empty");
}
inline QString subscriptionUpdateFailedFallback()
{
    return QStringLiteral("Subscription update failed");
}
inline QString renewSubscription()
{
    return QStringLiteral("Renew subscription");
}
inline QString buyResetPackage()
{
    return QStringLiteral("Buy Reset Package");
}
inline QString buyPlan()
{
    return QStringLiteral("Buy a plan");
}
inline QString bootSyncingTime()
{
    return QStringLiteral("Syncing time...");
}
inline QString bootFetchingConfig()
{
    return QStringLiteral("Fetching config...");
}
inline QString bootConfigFetched()
{
    return QStringLiteral("Config fetched");
}
inline QString bootCheckingAvailability()
{
    return QStringLiteral("Checking availability...");
}
inline QString bootInitCompleted()
{
    return QStringLiteral("Initialization complete");
}
inline QString bootConfigLoadFailedCannotConnectApi()
{
    return QStringLiteral("Config load failed: unable to connect to the API");
}
inline QString bootConfigFetchTimeout()
{
    return QStringLiteral("Config request timed out");
}
inline QString bootCannotConnectApiWithError(const QString& e)
{
    return QStringLiteral("Unable to connect to the API: ") + e;
}
inline QString bootConfigHostsEmpty()
{
    return QStringLiteral("Invalid config: hosts is empty");
}
inline QString gatewayCheckingAvailabilityWithCount(int n, int total)
{
    return QStringLiteral("Checking availability... (%1/%2)").arg(n).arg(total);
}
inline QString gatewayAvailableEndpointConfirmed()
{
    return QStringLiteral("Available endpoint confirmed");
}
inline QString gatewayProbeFailedNoAvailable()
{
    return QStringLiteral("No available endpoints, please check your network and try again");
}
inline QString gatewayProbeCanceled()
{
    return QStringLiteral("Endpoint probing canceled");
}
inline QString gatewayProbingAvailableEndpoints()
{
    return QStringLiteral("Probing available endpoints...");
}
inline QString gatewayProbeSwitchedToAvailable()
{
    return QStringLiteral("Switched to an available endpoint");
}
inline QString gatewayProbeErrorTryLater()
{
    return QStringLiteral("Probe error, please try again later");
}
inline QString gatewayMainEndpointNetworkFailed()
{
    return QStringLiteral("Main endpoint network connection failed");
}

inline QString bootInitializing()
{
    return QStringLiteral("Initializing...");
}
inline QString bootCheckingLoginStatus()
{
    return QStringLiteral("Checking login status...");
}
inline QString bootSessionInvalidTryingAutoLogin()
{
    return QStringLiteral("Session expired, trying auto login...");
}
inline QString bootTryingAutoLogin()
{
    return QStringLiteral("Trying auto login...");
}
inline QString loginExpiredPleaseLoginAgain()
{
    return QStringLiteral("Session expired, please log in again");
}
inline QString gatewayProbeFailed()
{
    return QStringLiteral("Endpoint probe failed");
}
inline QString noFoundSubscription()
{
    return QStringLiteral("No found subscription");
}
inline QString subscriptionDownloadFailedHttp(int status)
{
    return QStringLiteral("Subscription download failed: HTTP %1").arg(status);
}

}  // namespace veskar::texts
