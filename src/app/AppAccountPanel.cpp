/*
 * Forwards the account screens' operations to the panel client, and the request for the remote
 * configuration to its source. Apart from withdrawMethods(), which awaits its reply to take a part
 * of it, the methods return the task they are given, so results and failures reach the awaiting
 * screen untouched.
 */
#include "app/AppAccountPanel.h"

#include "panel/ApiService.h"
#include "panel/WithdrawConfig.h"

namespace veskar {

QCoro::Task<RemoteConfig> AppAccountPanel::remoteConfig()
{
    return m_remoteConfig();
}

QCoro::Task<QStringList> AppAccountPanel::withdrawMethods()
{
    auto fetching = m_api.fetchWithdrawConfig();
    const WithdrawConfig config = co_await std::move(fetching);
    // Only the list of methods leaves this function; the rest of the configuration is dropped.
    co_return config.methods;
}

QCoro::Task<bool> AppAccountPanel::transferCommission(qint64 cents)
{
    return m_api.transferCommission(cents);
}

QCoro::Task<bool> AppAccountPanel::submitWithdraw(QString account, QString method)
{
    // The parameters are this call's own, so they can be moved on without another copy.
    return m_api.submitWithdraw(std::move(account), std::move(method));
}

QCoro::Task<bool> AppAccountPanel::redeemGiftCard(QString code)
{
    return m_api.redeemGiftCard(std::move(code));
}

QCoro::Task<bool> AppAccountPanel::changePassword(QString oldPassword, QString newPassword)
{
    return m_api.changePassword(std::move(oldPassword), std::move(newPassword));
}

QCoro::Task<QList<TrafficLog>> AppAccountPanel::fetchTrafficLogs()
{
    return m_api.fetchTrafficLogs();
}

QCoro::Task<InviteCodeResponse> AppAccountPanel::fetchInviteCodes()
{
    return m_api.fetchInviteCodes();
}

QCoro::Task<void> AppAccountPanel::createInviteCode()
{
    return m_api.createInviteCode();
}

}  // namespace veskar
