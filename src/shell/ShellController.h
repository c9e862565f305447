#pragma once

#include "model/Enums.h"
#include "model/WindowProps.h"

#include <QString>

#include <functional>

namespace veskar {

/// What the desktop shell asks of the application controller and its store: the operations the
/// window, tray, hotkeys and managers start, and the few settings they read. The application
/// root hands the controller in through this, so the shell depends on no more than it uses.
/// Every operation returns at once; the controller finishes it on the event loop.
class ShellController {
public:
    virtual ~ShellController() = default;

    /// Starts the proxy when it is stopped, else stops it.
    virtual void updateStart() = 0;
    /// Hides the window when it is visible, else shows it.
    virtual void updateVisible() = 0;
    /// The next outbound mode: rule, global, direct, then rule again.
    virtual void updateMode() = 0;
    virtual void changeMode(Mode mode) = 0;
    /// Switches the system-proxy setting over.
    virtual void updateSystemProxy() = 0;
    /// Switches TUN over.
    virtual void updateTun() = 0;
    /// Switches start with the system over.
    virtual void updateAutoLaunch() = 0;
    /// Rebuilds the tray icon, tool tip and menu from the current tray state.
    virtual void updateTray() = 0;
    /// The window's close request: the controller hides the window to the tray or exits, as the
    /// settings say.
    virtual void handleBackOrExit() = 0;
    /// The full exit: stops the proxy and the core, puts the system proxy back, saves and ends.
    virtual void handleExit() = 0;
    virtual void savePreferences() = 0;
    /// Saves the preferences after the save debounce.
    virtual void savePreferencesDebounce() = 0;
    virtual void updateBrightness(Brightness brightness) = 0;

    virtual WindowProps windowProps() const = 0;
    /// Replaces the window geometry in the configuration by the function's result (in memory
    /// until the next save).
    virtual void updateWindowProps(const std::function<WindowProps(const WindowProps&)>& change) = 0;

    /// One line of the application's log.
    virtual void log(const QString& line) = 0;
    /// A toast at the bottom of the window.
    virtual void showNotifier(const QString& text) = 0;
};

}  // namespace veskar
