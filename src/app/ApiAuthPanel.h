/*
 * Adapts the panel client to the interface the auth pages work against.
 */
#pragma once

#include "pages/auth/AuthPanel.h"

namespace veskar {

class ApiService;

/// The signed-out operations of the application's panel client.
class ApiAuthPanel final : public AuthPanel {
public:
    explicit ApiAuthPanel(ApiService& api) : m_api(api) { }

    QCoro::Task<GuestConfig> fetchEmailWhitelistConfig() override;
    // The text is taken by reference and not copied into the coroutine, so it has to stay alive
    // until the task ends.
    QCoro::Task<void> sendEmailVerify(const QString& email) override;
    QCoro::Task<void> registerAccount(const QString& email, const QString& password, const QString& inviteCode,
        const std::optional<QString>& emailCode) override;
    QCoro::Task<void> resetPassword(const QString& email, const QString& emailCode, const QString& password) override;

private:
    // Not owned: the client has to outlive this object.
    ApiService& m_api;
};

}  // namespace veskar
