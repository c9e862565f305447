#pragma once

#include "pages/auth/AuthContext.h"
#include "pages/auth/GradientFormPage.h"

#include <QCoro/QCoroTask>

namespace veskar {

class AuthField;
class AuthSubmitButton;
class SendCodeButton;

/// Sets a new password with a code sent to the account's address; a successful reset goes
/// back to the sign-in page with a message. Stores nothing.
class ResetPasswordPage : public GradientFormPage {
    Q_OBJECT
public:
    explicit ResetPasswordPage(const AuthContext& context, QWidget* parent = nullptr);

    AuthField* emailField() const { return m_email; }
    AuthField* codeField() const { return m_code; }
    AuthField* newPasswordField() const { return m_password; }
    SendCodeButton* sendButton() const { return m_send; }
    AuthSubmitButton* resetButton() const { return m_reset; }

    QCoro::Task<> sendCode();
    /// The reset action (the button, and Enter in the new-password field).
    QCoro::Task<> resetPassword();

private:
    bool validate();

    AuthContext m_context;
    AuthField* m_email;
    AuthField* m_code;
    AuthField* m_password;
    SendCodeButton* m_send;
    AuthSubmitButton* m_reset;
};

}  // namespace veskar
