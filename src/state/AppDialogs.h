#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// The dialogs and toasts the controller shows; the page frame implements them.
class AppDialogs {
public:
    virtual ~AppDialogs() = default;
    /// A message dialog with a confirm and a cancel button: true for confirm, false for cancel,
    /// nothing when it was dismissed. Callers treat only true as consent.
    virtual QCoro::Task<std::optional<bool>> showMessage(QString title, QString message) = 0;
    /// A short toast.
    virtual void showNotifier(const QString& text) = 0;
};

}  // namespace veskar
