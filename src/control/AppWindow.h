#pragma once

#include <QCoro/QCoroTask>

namespace veskar {

/// The main window as the controller drives it; the desktop shell implements it.
class AppWindow {
public:
    virtual ~AppWindow() = default;
    virtual void show() = 0;
    /// Hides the window to the tray (off the taskbar).
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    /// Closes the window and ends the process with `exitCode`.
    virtual void exitProcess(int exitCode) = 0;
};

}  // namespace veskar
