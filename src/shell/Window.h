#pragma once

#include "control/AppWindow.h"
#include "model/WindowProps.h"
#include "shell/WindowPlacement.h"

#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace veskar {

class Render;
class SingleInstanceLock;

/// The application's one top-level window: set up at start-up, shown, hidden and closed on
/// behalf of the controller, the tray and the hotkeys.
class Window final : public AppWindow {
public:
    /// The window goes no smaller than this (logical pixels).
    static constexpr QSize kMinimumSize{380, 500};

    /// `render` may be absent (no rendering pause). Makes `widget` frameless; made before the
    /// widget's content, so that content is styled once.
    Window(QWidget* widget, Render* render);

    /// Takes the single-instance lock before anything is shown. Nothing when start-up goes on;
    /// else the exit code: 0 when another instance runs, 1 after `reportError` told the user
    /// that the lock could not be taken at all.
    static std::optional<int> takeInstanceLock(SingleInstanceLock& lock,
        const std::function<void(const QString& message)>& reportError);

    /// Sets the window up from the stored geometry without showing it: no system title bar, the
    /// stored size bounded by the screen it opens on, then the restored or centred position,
    /// whole on that screen (see WindowPlacement::decide), and the minimum size.
    void init(const WindowProps& props, const QList<WindowPlacement::Display>& displays);
    /// The displays as the screen service reports them.
    static QList<WindowPlacement::Display> displays();

    /// Resumes drawing, shows the window (restored when minimised) and gives it the focus.
    void show() override;
    /// Runs `work` once, as soon as the window's first frame has been drawn and handed to the
    /// screen, so that work which need not be in that frame does not hold it back. After
    /// `fallback` it runs anyway, for a window that is not shown or never reported as on
    /// screen; never once the widget is gone.
    void afterFirstFrame(std::chrono::milliseconds fallback, std::function<void()> work);
    /// Pauses drawing after the delay and hides the window (it leaves the taskbar too).
    void hide() override;
    bool isVisible() const override;
    /// Ends the application's event loop with `exitCode`; the window goes with it.
    void exitProcess(int exitCode) override;
    /// Ends the application with exit code 0.
    void close() { exitProcess(0); }

    QWidget* widget() const { return m_widget; }

private:
    QPointer<QWidget> m_widget;
    QPointer<Render> m_render;
};

}  // namespace veskar
