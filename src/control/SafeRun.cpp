#include "control/SafeRun.h"

#include "l10n/AppLocalizations.h"

#include <stdexcept>

namespace veskar {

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
