#pragma once

#include "panel/InviteCode.h"
#include "panel/RemoteConfig.h"
#include "panel/TrafficLog.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace veskar {

/// The panel operations of the account screens. Failures are thrown with the text a user is
/// shown; a false answer is the panel's own refusal.
class AccountPanel {
public:
    virtual ~AccountPanel() = default;
    /// The remote configuration (fetched once, then reused): the support entries, the links.
    virtual QCoro::Task<RemoteConfig> remoteConfig() = 0;
    /// The ways a withdrawal can be paid out; empty: withdrawals are off.
    virtual QCoro::Task<QStringList> withdrawMethods() = 0;
    virtual QCoro::Task<bool> transferCommission(qint64 cents) = 0;
    virtual QCoro::Task<bool> submitWithdraw(QString account, QString method) = 0;
    virtual QCoro::Task<bool> redeemGiftCard(QString code) = 0;
    virtual QCoro::Task<bool> changePassword(QString oldPassword, QString newPassword) = 0;
    virtual QCoro::Task<QList<TrafficLog>> fetchTrafficLogs() = 0;
    virtual QCoro::Task<InviteCodeResponse> fetchInviteCodes() = 0;
    virtual QCoro::Task<void> createInviteCode() = 0;
};

}  // namespace veskar
