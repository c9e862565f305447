/*
 * Lets a user set a new password with a code sent by e-mail, then returns to the sign-in page with
 * a success message. The code request and the reset are separate coroutines that both read the
 * address from the field when they start. The reset checks all the fields, waits for the panel and
 * leaves the page only on success. It works on local copies during the wait, because the page may
 * be destroyed meanwhile.
 */
#include "pages/auth/ResetPasswordPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/auth/AuthField.h"
#include "pages/auth/AuthFlow.h"
#include "pages/auth/AuthPanel.h"
#include "pages/auth/AuthRules.h"
#include "pages/auth/SendCodeButton.h"
#include "pages/shared/AuthSubmitButton.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace veskar {

ResetPasswordPage::ResetPasswordPage(const AuthContext& context, QWidget* parent)
    : GradientFormPage(parent), m_context(context)
{
    setObjectName(QStringLiteral("resetPasswordPage"));
    const AppLocalizations& texts = appLocalizations();
    setHeadings(texts.retrievePassword(), texts.resetPasswordDesc(), texts.rememberPassword());
    m_email = new AuthField(
        {QStringLiteral("email"), QStringLiteral("mail"), texts.email(), texts.pleaseInputEmail(), false});
    // Guides input methods such as on-screen keyboards only; the address is still checked in
    // validate().
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_code = new AuthField({QStringLiteral("emailCode"), QStringLiteral("shield"), texts.emailVerificationCode(),
        texts.emailVerificationCode(), false});
    m_send = new SendCodeButton(context.scheduler);
    m_code->setTrailing(m_send);
    m_password = new AuthField(
        {QStringLiteral("newPassword"), QStringLiteral("lock"), texts.newPassword(), texts.newPassword(), true});
    m_reset = new AuthSubmitButton(texts.resetPassword(), QString());
    m_reset->setObjectName(QStringLiteral("resetButton"));
    formColumn()->addWidget(m_email);
    formColumn()->addWidget(m_code);
    formColumn()->addWidget(m_password);
    formColumn()->addWidget(m_reset);
    // Enter walks through the form: from the address to the code, from the code to the password,
    // and from there it submits unless a request is running.
    connect(m_email, &AuthField::submitted, this, [this] { m_code->edit()->setFocus(); });
    connect(m_code, &AuthField::submitted, this, [this] { m_password->edit()->setFocus(); });
    connect(m_password, &AuthField::submitted, this, [this] {
        if (!isBusy())
            resetPassword();
    });
    connect(m_send, &QPushButton::clicked, this, [this] { sendCode(); });
    connect(m_reset, &QPushButton::clicked, this, [this] { resetPassword(); });
    AuthFlow& flow = m_context.flow;
    connect(this, &GradientFormPage::backRequested, this, [&flow] { flow.backToLogin(std::nullopt); });
    setControls(m_reset, m_send);
    applyTheme();
}

bool ResetPasswordPage::validate()
{
    const AuthRules rules(appLocalizations());
    const std::optional<QString> email = rules.requiredEmail(m_email->text());
    // The code is required here in every case, whereas registration lets the panel's configuration
    // decide.
    const std::optional<QString> code = rules.emailCode(m_code->text(), true);
    const std::optional<QString> password = rules.newPassword(m_password->text());
    m_email->setMessage(email);
    m_code->setMessage(code);
    m_password->setMessage(password);
    return !email && !code && !password;
}

QCoro::Task<> ResetPasswordPage::sendCode()
{
    // Taken as typed: this page has no list of endings to join.
    const QString email = m_email->text();
    const QString emptyMessage = appLocalizations().pleaseInputEmail();
    co_await sendCodeTo(email, emptyMessage, m_context);
}

QCoro::Task<> ResetPasswordPage::resetPassword()
{
    QPointer<ResetPasswordPage> self(this);
    if (!validate())
        co_return;
    setBusy(true);
    setError(std::nullopt);
    const QString email = m_email->text();
    const QString code = m_code->text();
    const QString password = m_password->text();
    // Both references are taken while the page is alive; the flow is used after the wait, when
    // m_context may no longer exist.
    AuthPanel& panel = m_context.panel;
    AuthFlow& flow = m_context.flow;
    std::exception_ptr failure;
    try {
        QCoro::Task<void> resetting = panel.resetPassword(email, code, password);
        co_await std::move(resetting);
    } catch (...) {
        failure = std::current_exception();
    }
    // On failure the page stays open with its fields filled, so the user can correct one value and
    // try again.
    if (failure) {
        if (self) {
            self->setError(AuthRules::failureText(failure));
            self->setBusy(false);
        }
        co_return;
    }
    // The sign-in page that replaces this one shows the message; shown here as well it came twice.
    const QString done = appLocalizations().resetPasswordSuccess();
    // Done before the flow is called, because that call replaces the page. Nothing may touch the
    // page after it.
    if (self)
        self->setBusy(false);
    flow.backToLogin(done);
}

}  // namespace veskar
