/*
 * Builds the form that changes the account's password and carries the change through. submit()
 * checks the three inputs with AccountRules::changePassword, shows a message under each field that
 * fails, and calls the panel only when the whole check is ok. After the panel accepts, it clears
 * the stored password and logs out, in that order. m_busy spans the whole sequence, so a second
 * press does nothing meanwhile. Every wait may outlive the page, so the coroutine looks at a
 * QPointer to it before touching members again.
 */
#include "pages/account/ChangePasswordPage.h"

#include "l10n/AppLocalizations.h"
#include "model/FailureText.h"
#include "pages/account/AccountActions.h"
#include "pages/account/AccountContext.h"
#include "pages/account/AccountPanel.h"
#include "pages/account/AccountRules.h"
#include "pages/shared/AuthSubmitButton.h"
#include "widgets/ColorExtension.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/PlainLabel.h"
#include "widgets/ScreenServices.h"
#include "widgets/ScrollColumn.h"
#include "widgets/SubPage.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {

Q_LOGGING_CATEGORY(lcChangePassword, "veskar.pages.account.password")

namespace {

// Only the text for an empty input differs from field to field, so the caller passes it in; the
// other texts are shared. No problem gives an empty string, which showFieldMessage turns into a
// hidden label.
QString messageOf(AccountRules::PasswordProblem problem, const QString& emptyText)
{
    const AppLocalizations& t = appLocalizations();
    switch (problem) {
    case AccountRules::PasswordProblem::none:
        return {};
    case AccountRules::PasswordProblem::empty:
        return emptyText;
    case AccountRules::PasswordProblem::tooShort:
        return t.passwordLengthCannotBeLessThan6();
    case AccountRules::PasswordProblem::mismatch:
        return t.twoInputPasswordNotMatch();
    }
    // Reached only by a value outside the enumerators handled above; it then counts as no message.
    return {};
}

// An empty text hides the label, so a message from an earlier attempt disappears once its field
// passes.
void showFieldMessage(PlainLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

}  // namespace

ChangePasswordPage::ChangePasswordPage(const AccountContext& context, QWidget* parent)
    : Themed<QWidget>(parent), m_context(context)
{
    setObjectName(QStringLiteral("changePasswordPage"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    const ThemeTokens::Spacing& spacing = theme().tokens().spacing;
    column->setContentsMargins(spacing.xl, spacing.xl, spacing.xl, spacing.xl);
    column->setSpacing(spacing.m);
    auto* lock = new IconView(QStringLiteral("lock"));
    lock->setColor([](const Theme& t) { return t.colorScheme().primary; });
    column->addWidget(lock, 0, Qt::AlignHCenter);
    m_heading = new PlainLabel;
    m_heading->setAlignment(Qt::AlignCenter);
    column->addWidget(m_heading);
    m_line = new PlainLabel;
    m_line->setAlignment(Qt::AlignCenter);
    m_line->setWordWrap(true);
    column->addWidget(m_line);
    // The list holds pointers to the members, so each Field returned by makeField is stored in the
    // page itself for submit() and retranslate() to use. The name is a stem: "newPassword" gives
    // the object names "newPasswordField", "newPasswordEye" and "newPasswordMessage".
    for (auto [field, name] : {std::pair{&m_current, "currentPassword"}, std::pair{&m_next, "newPassword"},
             std::pair{&m_confirmation, "confirmPassword"}}) {
        *field = makeField(QString::fromLatin1(name));
        column->addWidget(field->label);
        auto* row = new QHBoxLayout;
        row->addWidget(field->edit, 1);
        row->addWidget(field->eye);
        column->addLayout(row);
        column->addWidget(field->message);
    }
    // The form's button, as on the signed-out forms: while busy it shows only a progress circle.
    m_confirm = new AuthSubmitButton({}, QStringLiteral("lock"));
    m_confirm->setObjectName(QStringLiteral("confirmModifyButton"));
    column->addSpacing(spacing.l);
    column->addWidget(m_confirm);
    column->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScrollColumn(content));
    // The returned task is dropped, yet the coroutine runs on by itself after its first wait. That
    // is why submit() guards its own access to the page and handles its own failures.
    connect(m_confirm, &QPushButton::clicked, this, [this] { submit(); });
    // Both calls write to the widgets made above, so they have to stay at the end. The captions
    // and the button have no text until retranslate() runs.
    retranslate();
    applyTheme();
}

QWidget* ChangePasswordPage::framed(const AccountContext& context)
{
    return SubPage::framed(new ChangePasswordPage(context), [] { return appLocalizations().changePassword(); });
}

// Makes the widgets of one password row without placing them; the constructor lays them out, which
// also gives them their parents. The input starts masked and the message hidden.
ChangePasswordPage::Field ChangePasswordPage::makeField(const QString& name)
{
    Field field;
    field.label = new PlainLabel;
    field.edit = new QLineEdit;
    field.edit->setObjectName(name + QStringLiteral("Field"));
    field.edit->setEchoMode(QLineEdit::Password);
    // The caption above names the field for assistive tools too.
    field.label->setBuddy(field.edit);
    field.eye = new IconButton(QStringLiteral("eye-off"));
    field.eye->setObjectName(name + QStringLiteral("Eye"));
    field.message = new PlainLabel;
    field.message->setObjectName(name + QStringLiteral("Message"));
    field.message->hide();
    QLineEdit* edit = field.edit;
    IconButton* eye = field.eye;
    // The two pointers are captured by value because field is a local that is gone when the eye is
    // clicked. The echo mode itself is the state: a masked input becomes Normal with the "eye"
    // icon, and the next click brings back Password with "eye-off".
    connect(eye, &IconButton::clicked, this, [edit, eye] {
        const bool hidden = edit->echoMode() == QLineEdit::Password;
        edit->setEchoMode(hidden ? QLineEdit::Normal : QLineEdit::Password);
        eye->setIconName(hidden ? QStringLiteral("eye") : QStringLiteral("eye-off"));
    });
    return field;
}

QCoro::Task<void> ChangePasswordPage::submit()
{
    if (m_busy) {
        co_return;
    }
    QPointer<ChangePasswordPage> self(this);
    const AppLocalizations& t = appLocalizations();
    // The texts are taken before the first wait, so the values that were checked are the ones
    // sent, even if the user types on meanwhile.
    const QString current = m_current.edit->text();
    const QString next = m_next.edit->text();
    const AccountRules::PasswordCheck check = AccountRules::changePassword(current, next, m_confirmation.edit->text());
    // All three messages are set on every attempt, not just the first failing one. With an empty
    // current password and two different new ones, for example, each field gets the message of its
    // own result, and a field that now passes loses its old one.
    showFieldMessage(m_current.message, messageOf(check.current, t.pleaseInputCurrentPassword()));
    showFieldMessage(m_next.message, messageOf(check.next, t.pleaseInputNewPassword()));
    showFieldMessage(m_confirmation.message, messageOf(check.confirmation, t.confirmNewPassword()));
    if (!check.ok()) {
        co_return;
    }
    // Busy starts only after the check, so the early return above has nothing to undo.
    setBusy(true);
    try {
        auto changing = m_context.panel.changePassword(current, next);
        co_await std::move(changing);
        // The page may have been destroyed during the wait; using this or any member would then be
        // invalid.
        if (!self) {
            co_return;
        }
        m_context.services.snack(this, appLocalizations().changePasswordSuccess());
        // The kept password no longer signs in: "Remember me" must not fill it in again. The
        // change is made whatever the secret store answers, so the sign-out follows either way.
        try {
            // This step has its own handler because an exception reaching the outer one would skip
            // the logout and show a failure for a password that has in fact been changed.
            auto forgetting = m_context.actions.forgetStoredPassword();
            co_await std::move(forgetting);
        } catch (...) {
            qCWarning(lcChangePassword) << "the kept password could not be cleared:"
                                        << FailureText::of(std::current_exception(), FailureText::unknownError());
        }
        if (!self) {
            co_return;
        }
        auto leaving = m_context.actions.logout();
        co_await std::move(leaving);
    } catch (...) {
        // Takes a refused change and a failed logout alike. The inputs keep their text, so the
        // user can correct them and press again.
        if (!self) {
            co_return;
        }
        m_context.services.snack(this, FailureText::of(std::current_exception(), FailureText::unknownError()));
    }
    // Success and failure both arrive here. The logout may have taken the page away, so it is
    // checked once more before the button is released.
    if (self) {
        setBusy(false);
    }
}

// Keeps the flag that submit() tests and the button's look in step; change them only together.
void ChangePasswordPage::setBusy(bool busy)
{
    m_busy = busy;
    m_confirm->setBusy(busy);
}

void ChangePasswordPage::applyTheme()
{
    m_heading->setFont(theme().font(theme().textTheme().titleLarge));
    for (Field* field : {&m_current, &m_next, &m_confirmation}) {
        ColorExtension::setTextColour(field->message, theme().colorScheme().error);
    }
}

// The placeholders of the current and new password are the same texts submit() shows when those
// inputs are empty. The confirmation differs: its placeholder asks for the password again, while
// its message for an empty input is the caption's text.
void ChangePasswordPage::retranslate()
{
    const AppLocalizations& t = appLocalizations();
    m_heading->setText(t.changePassword());
    m_line->setText(t.pleaseInputCurrentAndNewPassword());
    m_current.label->setText(t.currentPassword());
    m_current.edit->setPlaceholderText(t.pleaseInputCurrentPassword());
    m_next.label->setText(t.newPassword());
    m_next.edit->setPlaceholderText(t.pleaseInputNewPassword());
    m_confirmation.label->setText(t.confirmNewPassword());
    m_confirmation.edit->setPlaceholderText(t.inputNewPasswordAgain());
    m_confirm->setLabel(t.confirmModify());
}

}  // namespace veskar
