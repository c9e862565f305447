#pragma once

#include "widgets/DialogOf.h"

#include <QCoro/QCoroTask>

#include <functional>

class QLineEdit;
class QPushButton;

namespace veskar {

class IconButton;
class PlainLabel;

/// Asks for the log-access password. Confirm (or Enter) is taken only with something typed; a
/// wrong password shows the error until the text is edited, Cancel closes with false. Each
/// opening starts empty, masked and without the error.
class LogPasswordDialog : public DialogOf<bool> {
    Q_OBJECT
public:
    using Check = std::function<bool(const QString& typed)>;
    LogPasswordDialog(Check check, bool wide, QWidget* parent = nullptr);

    /// Shows the dialog over the window around `context`; a tap outside does not close it.
    /// True only after the right password.
    static QCoro::Task<bool> ask(QWidget* context, Check check);

    QLineEdit* field() const { return m_field; }
    QPushButton* confirmButton() const { return m_confirm; }
    bool showsError() const { return m_error; }

signals:
    /// The dialog's answer, also the one it finishes with.
    void answered(bool accepted);

protected:
    void retranslate() override;
    void applyTheme() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited();
    void submit();
    void answer(bool accepted);
    void refresh();
    /// The placeholder, a single line, shows whole in the field's tooltip when the field is too
    /// narrow for it.
    void placeholderTip();

    Check m_check;
    QLineEdit* m_field;
    IconButton* m_eye;
    PlainLabel* m_line;
    QWidget* m_errorRow;
    PlainLabel* m_errorText;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    bool m_masked = true;
    bool m_error = false;
};

}  // namespace veskar
