#pragma once

#include "pages/account/AccountPanel.h"

namespace veskar {

class Application;

/// The account screens' panel operations in the running application: the panel client and
/// the remote configuration the start-up fetched.
class AppAccountPanel final : public AccountPanel {
public:
    explicit AppAccountPanel(Application& application) : m_application(application) { }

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
    Application& m_application;
};

}  // namespace veskar
