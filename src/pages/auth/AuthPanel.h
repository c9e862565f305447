#pragma once

#include "panel/GuestConfig.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// The panel operations of the signed-out screens. Failures are thrown with the text the
/// user sees.
class AuthPanel {
public:
    virtual ~AuthPanel() = default;
    /// The guest configuration (whether an e-mail code or an invitation is required, the
    /// allowed address endings).
    virtual QCoro::Task<GuestConfig> fetchEmailWhitelistConfig() = 0;
    virtual QCoro::Task<void> sendEmailVerify(const QString& email) = 0;
    /// No e-mail code is sent as an empty one.
    virtual QCoro::Task<void> registerAccount(const QString& email, const QString& password, const QString& inviteCode,
        const std::optional<QString>& emailCode) = 0;
    virtual QCoro::Task<void> resetPassword(const QString& email, const QString& emailCode,
        const QString& password) = 0;
};

}  // namespace veskar
