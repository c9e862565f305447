/*
 * Builds the registration form, then covers it with a loading view while the panel's guest
 * configuration is read, and adapts the fields to the answer. The address to send lives in
 * m_address, which follows both the typed text and the chosen ending; the field alone may hold
 * only its first part. Registering creates the account, stores it and signs in, in that order.
 * After each wait the coroutines that touch the page first check that it still exists.
 */
#include "pages/auth/RegisterPage.h"

#include "l10n/AppLocalizations.h"
#include "pages/auth/AuthField.h"
#include "pages/auth/AuthFlow.h"
#include "pages/auth/AuthLook.h"
#include "pages/auth/AuthPanel.h"
#include "pages/auth/AuthRules.h"
#include "pages/auth/SendCodeButton.h"
#include "pages/shared/AuthSubmitButton.h"
#include "panel/SavedCredentials.h"
#include "widgets/IsolatedText.h"
#include "widgets/PlainLabel.h"
#include "widgets/ProgressSpinner.h"
#include "widgets/Theme.h"
#include "widgets/ThemeHost.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace veskar {

RegisterPage::RegisterPage(const AuthContext& context, QWidget* parent) : GradientFormPage(parent), m_context(context)
{
    setObjectName(QStringLiteral("registerPage"));
    const AppLocalizations& texts = appLocalizations();
    setHeadings(texts.createAccount(), texts.joinUs(), texts.alreadyHaveAccount());
    m_email = new AuthField(
        {QStringLiteral("email"), QStringLiteral("mail"), texts.email(), texts.pleaseInputFullEmail(), false});
    m_suffixes = new QComboBox;
    m_suffixes->setObjectName(QStringLiteral("suffixMenu"));
    m_suffixes->setPlaceholderText(IsolatedText::isolated(QStringLiteral("@") + texts.domainInput()));
    m_suffixes->hide();
    // As tall as the field it ends.
    m_suffixes->setMinimumHeight(m_email->edit()->minimumHeight());
    m_email->setTrailing(m_suffixes);
    m_password = new AuthField(
        {QStringLiteral("password"), QStringLiteral("lock"), texts.password(), texts.pleaseInputPassword(), true});
    m_invite = new AuthField({QStringLiteral("invite"), QStringLiteral("gift"), texts.inviteCodeInput(),
        texts.inviteCodeInputDesc(), false});
    m_code = new AuthField({QStringLiteral("emailCode"), QStringLiteral("shield"), texts.emailVerificationCode(),
        texts.emailVerificationCode(), false});
    m_send = new SendCodeButton(context.scheduler);
    m_code->setTrailing(m_send);
    // Stays hidden until applyConfig() learns that a code is required.
    m_code->hide();
    m_register = new AuthSubmitButton(texts.register_(), QString());
    m_register->setObjectName(QStringLiteral("registerButton"));
    for (QWidget* row : {static_cast<QWidget*>(m_email), static_cast<QWidget*>(m_password),
             static_cast<QWidget*>(m_invite), static_cast<QWidget*>(m_code), static_cast<QWidget*>(m_register)})
        formColumn()->addWidget(row);

    connect(m_email->edit(), &QLineEdit::textChanged, this,
        [this](const QString& typed) { m_address.setTyped(typed); });
    // The menu's items carry invisible direction marks, which must be removed or they would end up
    // inside the address. textActivated reports only the user's choices, so filling the menu in
    // applyConfig() does not come through here.
    connect(m_suffixes, &QComboBox::textActivated, this,
        [this](const QString& suffix) { m_address.chooseSuffix(IsolatedText::withoutIsolates(suffix)); });
    connect(m_send, &QPushButton::clicked, this, [this] { sendCode(); });
    connect(m_register, &QPushButton::clicked, this, [this] { registerAccount(); });
    // Enter goes past the button, so it needs its own check against starting a second registration
    // while a request runs.
    connect(m_code, &AuthField::submitted, this, [this] {
        if (!isBusy())
            registerAccount();
    });
    AuthFlow& flow = m_context.flow;
    connect(this, &GradientFormPage::backRequested, this, [&flow] { flow.backToLogin(std::nullopt); });
    setControls(m_register, m_send);
    applyTheme();
    // The loading view has to be up before loadConfig() is called. That coroutine starts at once,
    // and if its fetch ends without waiting it removes the view before returning.
    showInstead(loadingView());
    loadConfig();
}

QWidget* RegisterPage::loadingView() const
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("configLoadingView"));
    auto* column = new QVBoxLayout(view);
    column->addStretch(1);
    auto* spinner = new ProgressSpinner;
    // White on the gradient in both brightnesses.
    AuthLook::drawInWhite(spinner);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* text = new PlainLabel(appLocalizations().loadingConfig());
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    text->setPalette(palette);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return view;
}

QCoro::Task<> RegisterPage::loadConfig()
{
    QPointer<RegisterPage> self(this);
    AuthPanel& panel = m_context.panel;
    // Stays empty when the fetch throws, which tells a failure apart from a configuration that
    // asks for nothing.
    std::optional<GuestConfig> config;
    try {
        QCoro::Task<GuestConfig> fetching = panel.fetchEmailWhitelistConfig();
        config = co_await std::move(fetching);
    } catch (...) {
        // The form then works with its defaults.
    }
    if (!self)
        co_return;
    if (config)
        self->applyConfig(*config);
    else
        self->setError(appLocalizations().cannotGetConfigError());
    // Both ways lead here, so a failed fetch still opens the form, with the error shown and
    // m_config as it was. The state is final before the signal, so a listener sees the finished
    // page.
    self->m_loadingConfig = false;
    self->showInstead(nullptr);
    emit self->configLoaded();
}

void RegisterPage::applyConfig(const GuestConfig& config)
{
    const AppLocalizations& texts = appLocalizations();
    m_config = config;
    m_address = RegisterEmail(config.suffixes);
    m_address.setTyped(m_email->text());
    m_suffixes->clear();
    // Each address end reads left to right with its "@" in front, under a Persian layout too.
    for (const QString& suffix : config.suffixes)
        m_suffixes->addItem(IsolatedText::isolated(suffix));
    // Makes the menu show the ending that m_address has already chosen; the two must agree.
    if (!config.suffixes.isEmpty())
        m_suffixes->setCurrentIndex(0);
    m_suffixes->setVisible(!config.suffixes.isEmpty());
    m_email->setHint(config.suffixes.isEmpty() ? texts.pleaseInputFullEmail() : texts.emailInput());
    m_invite->setCaption(config.inviteRequired ? texts.inviteCodeInputRequired() : texts.inviteCodeInput());
    m_invite->setHint(config.inviteRequired ? texts.inviteCodeInputRequiredDesc() : texts.inviteCodeInputDesc());
    m_code->setVisible(config.emailCodeRequired);
}

// Checks the field texts, not the composed address. The rule is told whether a list of endings
// exists, as the field then needs only the part before the "@". The invitation and code rules
// likewise get the flags from m_config. All four messages are set before the result is formed.
bool RegisterPage::validate()
{
    const AuthRules rules(appLocalizations());
    const std::optional<QString> email = rules.registerEmail(m_email->text(), !m_config.suffixes.isEmpty());
    const std::optional<QString> password = rules.registerPassword(m_password->text());
    const std::optional<QString> invite = rules.inviteCode(m_invite->text(), m_config.inviteRequired);
    const std::optional<QString> code = rules.emailCode(m_code->text(), m_config.emailCodeRequired);
    m_email->setMessage(email);
    m_password->setMessage(password);
    m_invite->setMessage(invite);
    m_code->setMessage(code);
    return !email && !password && !invite && !code;
}

QCoro::Task<> RegisterPage::sendCode()
{
    // The composed address, the same value registerAccount() reads, so the code is asked for under
    // the address that will be registered.
    const QString email = m_address.composed();
    const QString emptyMessage = appLocalizations().emailInput();
    co_await sendCodeTo(email, emptyMessage, m_context);
}

QCoro::Task<> RegisterPage::registerAccount()
{
    QPointer<RegisterPage> self(this);
    if (!validate())
        co_return;
    setBusy(true);
    setError(std::nullopt);
    // Everything the requests need is copied or referenced before the first wait, since the page
    // and its fields may be gone afterwards.
    const QString email = m_address.composed();
    const QString password = m_password->text();
    const QString invite = m_invite->text();
    // Without the requirement no code is sent at all, whatever the hidden field contains.
    const std::optional<QString> code =
        m_config.emailCodeRequired ? std::optional<QString>(m_code->text()) : std::nullopt;
    AuthPanel& panel = m_context.panel;
    AuthFlow& flow = m_context.flow;
    SavedCredentials& credentials = m_context.credentials;
    const SavedCredentials::Stored keep = SavedCredentials::afterRegistration(email, password);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> registering = panel.registerAccount(email, password, invite, code);
        co_await std::move(registering);
        // Stored before the sign-in, so the account is kept for the sign-in page even if signing
        // in fails. An exception from registering or storing skips the sign-in below.
        QCoro::Task<void> saving = credentials.save(keep);
        co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        try {
            QCoro::Task<void> signingIn = flow.login(email, password);
            co_await std::move(signingIn);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A successful sign-in can replace this page, so nothing of it may be touched before this
    // check.
    if (!self)
        co_return;
    if (failure)
        self->setError(AuthRules::failureText(failure));
    self->setBusy(false);
}

}  // namespace veskar
