#pragma once

#include "model/Dav.h"
#include "widgets/CommonDialog.h"

#include <QCoro/QCoroTask>

#include <optional>

class QLineEdit;
class QPushButton;

namespace veskar {

class GrowingTextField;
class IconButton;
class PlainLabel;
class StateProviders;

/// Binds, edits or deletes the WebDAV account. The fields are checked only on save; a valid
/// save binds the texts exactly as typed with the default file name. Under a plain-http address
/// of another computer a line says that the password goes unencrypted.
class WebDAVFormDialog : public CommonDialog {
    Q_OBJECT
public:
    WebDAVFormDialog(StateProviders& providers, std::optional<DAV> account, QWidget* parent = nullptr);

    /// Opens the dialog over the window around `context`; completes when it closes.
    static QCoro::Task<void> show(QWidget* context, StateProviders& providers, std::optional<DAV> account);

    GrowingTextField* addressField() const { return m_address; }
    QLineEdit* accountField() const { return m_account; }
    QLineEdit* passwordField() const { return m_password; }
    IconButton* eyeButton() const { return m_eye; }
    QPushButton* saveButton() const { return m_save; }
    /// None when the dialog was given no account.
    QPushButton* deleteButton() const { return m_delete; }
    PlainLabel* addressError() const { return m_addressError; }
    PlainLabel* accountError() const { return m_accountError; }
    PlainLabel* passwordError() const { return m_passwordError; }
    PlainLabel* unencryptedLine() const { return m_unencrypted; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void save();
    void remove();
    void refresh();

    StateProviders& m_providers;
    GrowingTextField* m_address;
    QLineEdit* m_account;
    QLineEdit* m_password;
    IconButton* m_eye;
    PlainLabel* m_addressHelp;
    PlainLabel* m_addressError;
    PlainLabel* m_accountError;
    PlainLabel* m_passwordError;
    PlainLabel* m_unencrypted;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save;
    bool m_masked = true;
    bool m_checked = false;
};

}  // namespace veskar
