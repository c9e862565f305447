#pragma once

#include "pages/auth/AuthFlow.h"

namespace veskar {

class AppFlowController;

/// The sign-in screens' view of the application flow.
class FlowAuth final : public AuthFlow {
public:
    explicit FlowAuth(AppFlowController& flow) : m_flow(flow) { }

    QCoro::Task<void> login(const QString& email, const QString& password) override;
    void showRegister() override;
    void showResetPassword() override;
    void backToLogin(std::optional<QString> message) override;

private:
    AppFlowController& m_flow;
};

}  // namespace veskar
