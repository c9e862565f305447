#pragma once

#include "widgets/DialogOf.h"

#include <QCoro/QCoroTask>

#include <optional>

class QLabel;
class QPushButton;

namespace veskar {

/// The alert of a message: the text (selectable, scrolling beyond 200 pixels) with a cancel
/// button that closes with false when it may be cancelled, and a confirm button that closes
/// with true. Dismissing it gives nothing.
class MessageDialog : public DialogOf<bool> {
    Q_OBJECT
public:
    MessageDialog(const QString& title, const QString& message, bool cancelable,
        const std::optional<QString>& confirmText, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return m_message; }
    /// Fills the confirm button in the error colours: what it confirms cannot be undone here.
    void setConfirmIsWarning(bool warning);

    /// How a form or a question opens: a dimmed barrier that dismisses it when tapped, the
    /// page behind blurred.
    static DialogOptions formOptions();
    /// A message dialog over the window around `context`: true for confirm, false for cancel,
    /// nothing when dismissed (or when there is no window to show it in).
    static QCoro::Task<std::optional<bool>> showMessage(QWidget& context, const QString& title, const QString& message,
        bool cancelable = true, const std::optional<QString>& confirmText = std::nullopt,
        bool confirmIsWarning = false);

protected:
    void applyTheme() override;

private:
    QLabel* m_message;
    QPushButton* m_confirm = nullptr;
    bool m_confirmIsWarning = false;
};

}  // namespace veskar
