#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace veskar {

/// The dialogs and toasts the controller shows; the page frame implements them.
class AppDialogs {
public:
    virtual ~AppDialogs() = default;
    /// A message dialog: true for its confirm button (labelled `confirmText`, or the catalogue's
    /// confirm text), false for its cancel button (only when `cancelable`), nothing when it was
    /// dismissed. Callers treat only true as consent.
    virtual QCoro::Task<std::optional<bool>> showMessage(QString title, QString message, bool cancelable = true,
        std::optional<QString> confirmText = std::nullopt) = 0;
    /// A short toast; an empty text shows nothing.
    virtual void showNotifier(const QString& text) = 0;
    /// Closes every route of the window's navigator above its first one (dialogs, sheets and
    /// pages pushed over the home page), each as if dismissed.
    virtual void popToFirstRoute() = 0;
};

}  // namespace veskar
