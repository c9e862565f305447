/*
 * Fills three fields from the account, checks them on save and writes the outcome to
 * appDAVSetting; show() itself returns no value. Typing, the eye button and a language change end
 * in refresh(), which derives the messages, the unencrypted line and the echo mode from the field
 * texts and the flags m_checked and m_masked. A save that fails the check keeps the dialog open
 * with its messages; a valid save or a delete sets the account and dismisses the dialog.
 */
#include "pages/backup/WebDAVFormDialog.h"

#include "control/StateProviders.h"
#include "l10n/AppLocalizations.h"
#include "pages/backup/BackupRules.h"
#include "widgets/GrowingTextField.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"
#include "widgets/MessageDialog.h"
#include "widgets/PlainLabel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace veskar {
namespace {

constexpr int kFormWidth = 300;
constexpr int kAddressLines = 5;

/// A field with its icon before it and its message line under it.
QWidget* fieldBlock(const QString& icon, QWidget* field, QWidget* trailing, const QList<PlainLabel*>& lines)
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    // Aligned to the top, so the icon stays level with the start of a field taller than itself.
    row->addWidget(new IconView(icon), 0, Qt::AlignTop);
    row->addWidget(field, 1);
    if (trailing) {
        row->addWidget(trailing);
    }
    column->addLayout(row);
    for (PlainLabel* line : lines) {
        line->setWordWrap(true);
        column->addWidget(line);
    }
    return block;
}

}  // namespace

WebDAVFormDialog::WebDAVFormDialog(StateProviders& providers, std::optional<DAV> account, QWidget* parent)
    : CommonDialog({}, nullptr, parent), m_providers(providers)
{
    setObjectName(QStringLiteral("webDAVFormDialog"));
    const BackupRules::DavForm form = BackupRules::formOf(account);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme().tokens().spacing.l);

    m_address = new GrowingTextField(form.address, kAddressLines);
    m_address->setObjectName(QStringLiteral("davAddress"));
    m_addressHelp = new PlainLabel;
    m_addressError = new PlainLabel;
    m_addressError->setObjectName(QStringLiteral("davAddressError"));
    m_unencrypted = new PlainLabel;
    m_unencrypted->setObjectName(QStringLiteral("davUnencrypted"));
    column->addWidget(
        fieldBlock(QStringLiteral("globe"), m_address, nullptr, {m_addressHelp, m_addressError, m_unencrypted}));

    m_account = new QLineEdit(form.account);
    m_account->setObjectName(QStringLiteral("davAccount"));
    m_accountError = new PlainLabel;
    m_accountError->setObjectName(QStringLiteral("davAccountError"));
    column->addWidget(fieldBlock(QStringLiteral("person"), m_account, nullptr, {m_accountError}));

    m_password = new QLineEdit(form.password);
    m_password->setObjectName(QStringLiteral("davPassword"));
    m_eye = new IconButton(QStringLiteral("eye"));
    m_eye->setObjectName(QStringLiteral("davPasswordEye"));
    m_passwordError = new PlainLabel;
    m_passwordError->setObjectName(QStringLiteral("davPasswordError"));
    column->addWidget(fieldBlock(QStringLiteral("lock"), m_password, m_eye, {m_passwordError}));
    setContent(content);
    setContentWidth(kFormWidth);

    // Without an account there is nothing to delete, so m_delete stays null and must be tested
    // before use.
    if (account) {
        m_delete = addButton({}, QStringLiteral("davDelete"));
        connect(m_delete, &QPushButton::clicked, this, &WebDAVFormDialog::remove);
    }
    m_save = addButton({}, QStringLiteral("davSave"));
    connect(m_save, &QPushButton::clicked, this, &WebDAVFormDialog::save);
    connect(m_eye, &IconButton::clicked, this, [this] {
        m_masked = !m_masked;
        refresh();
    });
    // Connected after the fields got their first texts, so filling them triggers nothing.
    // textEdited reports only the user's changes, so a setText() on the account or password field
    // would need its own refresh().
    connect(m_address, &QPlainTextEdit::textChanged, this, &WebDAVFormDialog::refresh);
    connect(m_account, &QLineEdit::textEdited, this, &WebDAVFormDialog::refresh);
    connect(m_password, &QLineEdit::textEdited, this, &WebDAVFormDialog::refresh);
    // retranslate() needs every field, label and button in place, and the labels inside a parent,
    // since a parentless widget made visible opens as its own window. A base class constructor
    // cannot reach these overrides, so the first texts and colours are set here.
    retranslate();
    applyTheme();
}

QCoro::Task<void> WebDAVFormDialog::show(QWidget* context, StateProviders& providers, std::optional<DAV> account)
{
    return openDialog(context, new WebDAVFormDialog(providers, std::move(account)), MessageDialog::formOptions());
}

void WebDAVFormDialog::retranslate()
{
    const AppLocalizations& texts = appLocalizations();
    setTitle(texts.webDAVConfiguration());
    m_address->setPlaceholderText(texts.address());
    m_addressHelp->setText(texts.addressHelp());
    m_unencrypted->setText(texts.addressUnencrypted());
    m_account->setPlaceholderText(texts.account());
    m_password->setPlaceholderText(texts.password());
    // The fields have no caption beside them, only an icon: a screen reader names them by the
    // texts they show while empty, the address with the line under it.
    m_address->setAccessibleName(texts.address());
    m_address->setAccessibleDescription(texts.addressHelp());
    m_account->setAccessibleName(texts.account());
    m_password->setAccessibleName(texts.password());
    if (m_delete) {
        m_delete->setText(texts.delete_());
    }
    m_save->setText(texts.save());
    // Error messages are looked up by key in refresh(), so this brings those on display into the
    // new language too.
    refresh();
}

void WebDAVFormDialog::applyTheme()
{
    CommonDialog::applyTheme();
    const ColorScheme& scheme = theme().colorScheme();
    // The unencrypted line shares the error colour but is only a warning: save() does not look at
    // it.
    for (PlainLabel* line : {m_addressError, m_accountError, m_passwordError, m_unencrypted}) {
        QPalette palette = line->palette();
        palette.setColor(QPalette::WindowText, scheme.error);
        line->setPalette(palette);
    }
    QPalette help = m_addressHelp->palette();
    help.setColor(QPalette::WindowText, scheme.onSurfaceVariant);
    m_addressHelp->setPalette(help);
}

void WebDAVFormDialog::refresh()
{
    const AppLocalizations& texts = appLocalizations();
    const BackupRules::DavForm form{m_address->text(), m_account->text(), m_password->text()};
    // The messages show once a save was tried, and follow the typing from then on.
    const BackupRules::DavFormErrors errors = m_checked ? BackupRules::validate(form) : BackupRules::DavFormErrors{};
    // Without a key the line is hidden and emptied, so no old message stays behind for a field
    // that now passes.
    auto show = [&](PlainLabel* line, const std::optional<QString>& key) {
        line->setVisible(key.has_value());
        line->setText(key ? texts.lookupKey(*key) : QString());
    };
    show(m_addressError, errors.address);
    show(m_accountError, errors.account);
    show(m_passwordError, errors.password);
    // Independent of m_checked, so the line comes and goes while the address is typed, even before
    // a save.
    m_unencrypted->setVisible(BackupRules::unencrypted(form.address));
    // The echo mode changes just the display; text() gives the real password in both modes.
    m_password->setEchoMode(m_masked ? QLineEdit::Password : QLineEdit::Normal);
    // The open eye while the text is hidden: a tap shows it.
    m_eye->setIconName(m_masked ? QStringLiteral("eye") : QStringLiteral("eye-off"));
}

void WebDAVFormDialog::save()
{
    const BackupRules::DavForm form{m_address->text(), m_account->text(), m_password->text()};
    // Set before the check, because refresh() shows no error while it is false.
    m_checked = true;
    if (!BackupRules::validate(form).valid()) {
        refresh();
        return;
    }
    // bound() builds a fresh account, so the file name of an account being edited goes back to
    // backup.zip. It is set before dismiss(), so it is handed over by the time a caller awaiting
    // show() goes on.
    m_providers.appDAVSetting.set(BackupRules::bound(form));
    dismiss();
}

void WebDAVFormDialog::remove()
{
    // Reached through the delete button, which exists only when the dialog was given an account.
    m_providers.appDAVSetting.set(std::nullopt);
    dismiss();
}

}  // namespace veskar
