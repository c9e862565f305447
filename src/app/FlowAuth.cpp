/*
 * Forwards the sign-in screens' requests to the application flow, keeping no state; the login task
 * and the optional message pass through unchanged.
 */
#include "app/FlowAuth.h"

#include "panel/AppFlowController.h"

namespace veskar {

QCoro::Task<void> FlowAuth::login(const QString& email, const QString& password)
{
    return m_flow.login(email, password);
}

void FlowAuth::showRegister()
{
    m_flow.showRegister();
}

void FlowAuth::showResetPassword()
{
    m_flow.showResetPassword();
}

void FlowAuth::backToLogin(std::optional<QString> message)
{
    m_flow.backToLogin(message);
}

}  // namespace veskar
