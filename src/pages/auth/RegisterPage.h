#pragma once

#include "pages/auth/AuthContext.h"
#include "pages/auth/GradientFormPage.h"
#include "pages/auth/RegisterEmail.h"
#include "panel/GuestConfig.h"

#include <QCoro/QCoroTask>

class QComboBox;

namespace veskar {

class AuthField;
class AuthSubmitButton;
class SendCodeButton;

/// Creates a panel account. It first reads the panel's guest configuration (whether an
/// e-mail code or an invitation is required, the allowed address endings), then registers,
/// keeps the account for the sign-in page and signs in.
class RegisterPage : public GradientFormPage {
    Q_OBJECT
public:
    explicit RegisterPage(const AuthContext& context, QWidget* parent = nullptr);

    bool isLoadingConfig() const { return m_loadingConfig; }
    const GuestConfig& config() const { return m_config; }
    const RegisterEmail& email() const { return m_address; }
    AuthField* emailField() const { return m_email; }
    QComboBox* suffixMenu() const { return m_suffixes; }
    AuthField* passwordField() const { return m_password; }
    AuthField* inviteField() const { return m_invite; }
    AuthField* codeField() const { return m_code; }
    SendCodeButton* sendButton() const { return m_send; }
    AuthSubmitButton* registerButton() const { return m_register; }

    QCoro::Task<> loadConfig();
    QCoro::Task<> sendCode();
    QCoro::Task<> registerAccount();

signals:
    void configLoaded();

private:
    void applyConfig(const GuestConfig& config);
    bool validate();
    QWidget* loadingView() const;

    AuthContext m_context;
    GuestConfig m_config;
    RegisterEmail m_address;
    bool m_loadingConfig = true;
    AuthField* m_email;
    QComboBox* m_suffixes;
    AuthField* m_password;
    AuthField* m_invite;
    AuthField* m_code;
    SendCodeButton* m_send;
    AuthSubmitButton* m_register;
};

}  // namespace veskar
