/*
 * Hands each signed-out account operation to the panel client with its arguments unchanged. Every
 * method is a coroutine awaiting the client's task, so an exception thrown there comes out at the
 * caller's own await.
 */
#include "app/ApiAuthPanel.h"

#include "panel/ApiService.h"

namespace veskar {

QCoro::Task<GuestConfig> ApiAuthPanel::fetchEmailWhitelistConfig()
{
    co_return co_await m_api.fetchEmailWhitelistConfig();
}

QCoro::Task<void> ApiAuthPanel::sendEmailVerify(const QString& email)
{
    co_await m_api.sendEmailVerify(email);
}

QCoro::Task<void> ApiAuthPanel::registerAccount(const QString& email, const QString& password,
    const QString& inviteCode, const std::optional<QString>& emailCode)
{
    co_await m_api.registerAccount(email, password, inviteCode, emailCode);
}

QCoro::Task<void> ApiAuthPanel::resetPassword(const QString& email, const QString& emailCode, const QString& password)
{
    co_await m_api.resetPassword(email, emailCode, password);
}

}  // namespace veskar
