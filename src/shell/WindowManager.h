#pragma once

#include "shell/WindowExtManager.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace veskar {

class AutoLaunch;
class Render;
class ShellController;
class Window;

/// Durations of the window manager; tests shorten them.
struct WindowManagerTimings {
    /// A move or resize counts as ended when no further one follows within this.
    std::chrono::milliseconds settle{400};
    /// Start with the system is brought in line this long after the setting last changed.
    std::chrono::milliseconds autoLaunch{600};
};

/// Reacts to what happens to the window: an ended move or resize goes into the stored
/// geometry, minimising schedules a save, the focus pauses and resumes drawing, and a close
/// request (the close button, Alt+F4, the taskbar) goes to the controller, which hides the
/// window to the tray or ends the application. It also follows the start-with-the-system setting and the system's
/// taskbar and end requests.
class WindowManager : public QObject, public WindowExtListener {
    Q_OBJECT

public:
    /// `render`, `autoLaunch` and `ext` may be absent.
    WindowManager(Window& window, ShellController& controller, Render* render, AutoLaunch* autoLaunch,
        WindowExtManager* ext, WindowManagerTimings timings = {}, QObject* parent = nullptr);
    ~WindowManager() override;

    /// Hands a close request to the controller.
    void handleBackOrExit();
    /// A change of the start-with-the-system setting (not its value at start-up, which the
    /// controller applies).
    void autoLaunchChanged(bool wanted);

    void onTaskbarCreated() override;
    void onShouldTerminate() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveEnded();
    void resizeEnded();

    Window& m_window;
    ShellController& m_controller;
    QPointer<Render> m_render;
    AutoLaunch* m_autoLaunch;
    QPointer<WindowExtManager> m_ext;
    QTimer m_moveSettle;
    QTimer m_resizeSettle;
    QTimer m_autoLaunchDelay;
    bool m_autoLaunchWanted = false;
    bool m_shown = false;
};

}  // namespace veskar
