#pragma once

#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace veskar {

struct AccountContext;
class AuthSubmitButton;
class IconButton;
class PlainLabel;

/// Replaces the account's password; a change signs the user out so the next sign-in uses it.
class ChangePasswordPage : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ChangePasswordPage(const AccountContext& context, QWidget* parent = nullptr);
    /// The page in its own title bar, ready to be pushed (also the route "/change_password").
    static QWidget* framed(const AccountContext& context);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    struct Field {
        PlainLabel* label = nullptr;
        QLineEdit* edit = nullptr;
        IconButton* eye = nullptr;
        PlainLabel* message = nullptr;
    };
    Field makeField(const QString& name);
    QCoro::Task<void> submit();
    void setBusy(bool busy);

    const AccountContext& m_context;
    bool m_busy = false;
    PlainLabel* m_heading;
    PlainLabel* m_line;
    Field m_current;
    Field m_next;
    Field m_confirmation;
    AuthSubmitButton* m_confirm;
};

}  // namespace veskar
