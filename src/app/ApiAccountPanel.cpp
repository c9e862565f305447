/*
 * Connects the account pages to the panel client. Most operations return the client's own task, so
 * its result or exception reaches the awaiting page unchanged.
 */
#include "app/ApiAccountPanel.h"

#include "panel/ApiService.h"
#include "panel/WithdrawConfig.h"

namespace veskar {

// The stored function is called each time; this class keeps no configuration itself.
QCoro::Task<RemoteConfig> ApiAccountPanel::remoteConfig()
{
    return m_remoteConfig();
}

// A coroutine in its own right, because it reduces the fetched configuration to its methods. After
// the wait it uses only its own locals, not the panel.
QCoro::Task<QStringList> ApiAccountPanel::withdrawMethods()
{
    auto fetching = m_api.fetchWithdrawConfig();
    const WithdrawConfig config = co_await std::move(fetching);
    co_return config.methods;
}

QCoro::Task<bool> ApiAccountPanel::transferCommission(qint64 cents)
{
    return m_api.transferCommission(cents);
}

// The texts are moved on, as they are not needed here after the call.
QCoro::Task<bool> ApiAccountPanel::submitWithdraw(QString account, QString method)
{
    return m_api.submitWithdraw(std::move(account), std::move(method));
}

QCoro::Task<bool> ApiAccountPanel::redeemGiftCard(QString code)
{
    return m_api.redeemGiftCard(std::move(code));
}

QCoro::Task<bool> ApiAccountPanel::changePassword(QString oldPassword, QString newPassword)
{
    return m_api.changePassword(std::move(oldPassword), std::move(newPassword));
}

QCoro::Task<QList<TrafficLog>> ApiAccountPanel::fetchTrafficLogs()
{
    return m_api.fetchTrafficLogs();
}

QCoro::Task<InviteCodeResponse> ApiAccountPanel::fetchInviteCodes()
{
    return m_api.fetchInviteCodes();
}

QCoro::Task<void> ApiAccountPanel::createInviteCode()
{
    return m_api.createInviteCode();
}

}  // namespace veskar
