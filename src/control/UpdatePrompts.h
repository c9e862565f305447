#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace veskar {

/// What the update check shows and opens; the page frame and the desktop shell implement it.
class UpdatePrompts {
public:
    virtual ~UpdatePrompts() = default;
    /// A message dialog: true for the confirm button (`confirmText`, or the catalogue's
    /// "confirm" when empty), false for cancel (offered only when `cancelable`), nothing when it
    /// was dismissed.
    virtual QCoro::Task<std::optional<bool>> showMessage(const QString& title, const QString& message, bool cancelable,
        const QString& confirmText) = 0;
    /// A snackbar, when the application's root view is still there.
    virtual void showSnackbar(const QString& text, std::chrono::milliseconds duration) = 0;
    /// Opens the address in an external application; false when nothing opened it.
    virtual bool openExternal(const QUrl& url) = 0;
};

}  // namespace veskar
