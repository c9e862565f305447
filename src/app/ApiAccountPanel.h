#pragma once

#include "pages/account/AccountPanel.h"

#include <functional>

namespace veskar {

class ApiService;

/// The account screens' panel operations in the running application: the panel client and
/// the remote configuration the start-up fetched.
class ApiAccountPanel final : public AccountPanel {
public:
    /// The panel client, and the remote configuration the start-up fetched (fetched and kept
    /// when it has none yet).
    ApiAccountPanel(ApiService& api, std::function<QCoro::Task<RemoteConfig>()> remoteConfig)
        : m_api(api), m_remoteConfig(std::move(remoteConfig))
    { }

    QCoro::Task<RemoteConfig> remoteConfig() override;
    QCoro::Task<QStringList> withdrawMethods() override;
    QCoro::Task<bool> transferCommission(qint64 cents) override;
    QCoro::Task<bool> submitWithdraw(QString account, QString method) override;
    QCoro::Task<bool> redeemGiftCard(QString code) override;
    QCoro::Task<bool> changePassword(QString oldPassword, QString newPassword) override;
    QCoro::Task<QList<TrafficLog>> fetchTrafficLogs() override;
    QCoro::Task<InviteCodeResponse> fetchInviteCodes() override;
    QCoro::Task<void> createInviteCode() override;

private:
    ApiService& m_api;
    std::function<QCoro::Task<RemoteConfig>()> m_remoteConfig;
};

}  // namespace veskar
