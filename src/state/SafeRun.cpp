/*
 * Turns a caught failure into text and shows a text to the user, through the notifier or in a
 * dialog.
 */
#include "state/SafeRun.h"

#include "l10n/AppLocalizations.h"

#include <stdexcept>

namespace veskar {

QString SafeRunDetail::failureMessage(const std::exception_ptr& failure)
{
    // Rethrowing is how the content of an exception_ptr is reached; a thrown value outside
    // std::exception has no text to give.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return QString::fromStdString(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void SafeRunDetail::showFailure(AppDialogs* dialogs, const QString& text, bool silence,
    const std::optional<QString>& title)
{
    if (!dialogs) {
        return;
    }
    if (silence) {
        dialogs->showNotifier(text);
        return;
    }
    // Shown without waiting: the caller goes on while the dialog is open.
    dialogs->showMessage(title.value_or(appLocalizations().tip()), text);
}

}  // namespace veskar
