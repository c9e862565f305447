#pragma once

#include "model/HotKeyAction.h"

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace veskar {

/// What the settings pages ask of the application.
class SettingsActions {
public:
    virtual ~SettingsActions() = default;

    /// Asks for the log-access password over the window around `context`; true only when the
    /// right one was given, false when the dialog was cancelled.
    virtual QCoro::Task<bool> askLogPassword(QWidget* context) = 0;
    /// Looks for a newer release and shows what it found (a failed check shows nothing).
    virtual QCoro::Task<void> checkUpdate() = 0;
    /// The application's version as the package gives it.
    virtual QString version() const = 0;
    /// Stores `record` in place of its action's record (or adds it); the system-wide hotkeys
    /// follow the stored list.
    virtual void updateHotKey(const HotKeyAction& record) = 0;
    /// Takes the system-wide hotkeys away (true) or gives them back (false), so a combination
    /// being recorded does not run the action it is bound to.
    virtual void suspendHotKeys(bool suspended) = 0;
};

}  // namespace veskar
