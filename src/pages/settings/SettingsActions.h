#pragma once

#include <QCoro/QCoroTask>

class QWidget;

namespace veskar {

/// What the settings pages ask of the application.
class SettingsActions {
public:
    virtual ~SettingsActions() = default;

    /// Asks for the log-access password over the window around `context`; true only when the
    /// right one was given, false when the dialog was cancelled.
    virtual QCoro::Task<bool> askLogPassword(QWidget* context) = 0;
};

}  // namespace veskar
