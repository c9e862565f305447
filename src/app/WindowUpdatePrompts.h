#pragma once

#include "control/UpdatePrompts.h"

#include <QPointer>
#include <QWidget>

namespace veskar {

class AppDialogs;
class UrlLauncher;

/// The update check's dialogs, snackbar and links in the application's window: the kit's
/// message dialog, its snackbar over the window, and the system's link opener.
class WindowUpdatePrompts final : public UpdatePrompts {
public:
    WindowUpdatePrompts(AppDialogs& dialogs, QWidget* window, UrlLauncher& launcher);

    QCoro::Task<std::optional<bool>> showMessage(const QString& title, const QString& message, bool cancelable,
        const QString& confirmText) override;
    void showSnackbar(const QString& text, std::chrono::milliseconds duration) override;
    bool openExternal(const QUrl& url) override;

private:
    AppDialogs& m_dialogs;
    QPointer<QWidget> m_window;
    UrlLauncher& m_launcher;
};

}  // namespace veskar
