/*
 * Adapts the update check's prompts to the application's dialogs, snackbar and link launcher,
 * holding no state of its own beyond references to them.
 */
#include "app/WindowUpdatePrompts.h"

#include "control/AppDialogs.h"
#include "control/UrlLauncher.h"
#include "widgets/Snackbar.h"

namespace veskar {

WindowUpdatePrompts::WindowUpdatePrompts(AppDialogs& dialogs, QWidget* window, UrlLauncher& launcher)
    : m_dialogs(dialogs), m_window(window), m_launcher(launcher)
{ }

QCoro::Task<std::optional<bool>> WindowUpdatePrompts::showMessage(const QString& title, const QString& message,
    bool cancelable, const QString& confirmText)
{
    // An empty text is passed as no value, leaving the choice of button text to the dialogs.
    std::optional<QString> confirm;
    if (!confirmText.isEmpty())
        confirm = confirmText;
    co_return co_await m_dialogs.showMessage(title, message, cancelable, confirm);
}

void WindowUpdatePrompts::showSnackbar(const QString& text, std::chrono::milliseconds duration)
{
    // The pointer turns null when the window is destroyed; the text is then dropped.
    if (m_window)
        Snackbar::showOver(m_window, {text, duration, false, {}, {}});
}

bool WindowUpdatePrompts::openExternal(const QUrl& url)
{
    return m_launcher.launch(url);
}

}  // namespace veskar
