#include "app/AppAccountPanel.h"

#include "app/Application.h"
#include "panel/ApiService.h"
#include "panel/WithdrawConfig.h"

namespace veskar {

QCoro::Task<RemoteConfig> AppAccountPanel::remoteConfig()
{
    return m_application.remoteConfig();
}

QCoro::Task<QStringList> AppAccountPanel::withdrawMethods()
{
    auto fetching = m_application.api().fetchWithdrawConfig();
    const WithdrawConfig config = co_await std::move(fetching);
    co_return config.methods;
}

QCoro::Task<bool> AppAccountPanel::transferCommission(qint64 cents)
{
    return m_application.api().transferCommission(cents);
}

QCoro::Task<bool> AppAccountPanel::submitWithdraw(QString account, QString method)
{
    return m_application.api().submitWithdraw(std::move(account), std::move(method));
}

QCoro::Task<bool> AppAccountPanel::redeemGiftCard(QString code)
{
    return m_application.api().redeemGiftCard(std::move(code));
}

QCoro::Task<bool> AppAccountPanel::changePassword(QString oldPassword, QString newPassword)
{
    return m_application.api().changePassword(std::move(oldPassword), std::move(newPassword));
}

QCoro::Task<QList<TrafficLog>> AppAccountPanel::fetchTrafficLogs()
{
    return m_application.api().fetchTrafficLogs();
}

QCoro::Task<InviteCodeResponse> AppAccountPanel::fetchInviteCodes()
{
    return m_application.api().fetchInviteCodes();
}

QCoro::Task<void> AppAccountPanel::createInviteCode()
{
    return m_application.api().createInviteCode();
}

}  // namespace veskar
