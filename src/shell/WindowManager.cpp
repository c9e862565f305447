/*
 * Watches one window through an event filter and turns what happens to it into calls on the
 * controller, the renderer and the start-with-the-system service. Moves and resizes only restart
 * single-shot timers, so a drag ends in one update of the stored geometry, read from the widget
 * when the timer fires. `m_shown` keeps events from before the first show out of this. A close is
 * refused at the widget and passed to the controller, which also receives the system's taskbar and
 * end requests.
 */
#include "shell/WindowManager.h"

#include "platform/AutoLaunch.h"
#include "shell/Render.h"
#include "shell/ShellController.h"
#include "shell/Window.h"

#include <QCloseEvent>
#include <QWidget>

namespace veskar {

WindowManager::WindowManager(Window& window, ShellController& controller, Render* render, AutoLaunch* autoLaunch,
    WindowExtManager* ext, WindowManagerTimings timings, QObject* parent)
    : QObject(parent), m_window(window), m_controller(controller), m_render(render), m_autoLaunch(autoLaunch),
      m_ext(ext)
{
    for (QTimer* timer : {&m_moveSettle, &m_resizeSettle}) {
        timer->setSingleShot(true);
        timer->setInterval(timings.settle);
    }
    m_autoLaunchDelay.setSingleShot(true);
    m_autoLaunchDelay.setInterval(timings.autoLaunch);
    connect(&m_moveSettle, &QTimer::timeout, this, &WindowManager::moveEnded);
    connect(&m_resizeSettle, &QTimer::timeout, this, &WindowManager::resizeEnded);
    connect(&m_autoLaunchDelay, &QTimer::timeout, this, [this] {
        if (m_autoLaunch) {
            m_autoLaunch->updateStatus(m_autoLaunchWanted);
        }
    });
    // A window that is already visible sends no Show event for it, so the flag starts from its
    // present state.
    if (QWidget* w = m_window.widget()) {
        w->installEventFilter(this);
        m_shown = w->isVisible();
    }
    if (m_ext) {
        m_ext->addListener(this);
    }
}

WindowManager::~WindowManager()
{
    // The pointer is a QPointer and reads as null if the other object was destroyed first.
    if (m_ext) {
        m_ext->removeListener(this);
    }
}

void WindowManager::handleBackOrExit()
{
    m_controller.handleBackOrExit();
}

void WindowManager::autoLaunchChanged(bool wanted)
{
    m_autoLaunchWanted = wanted;
    // Starting a running timer begins its interval again, so switching on, off and on within the
    // delay gives a single `updateStatus(true)`.
    m_autoLaunchDelay.start();
}

void WindowManager::onTaskbarCreated()
{
    m_controller.updateTray();
}

void WindowManager::onShouldTerminate()
{
    m_controller.handleExit();
}

bool WindowManager::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* w = m_window.widget();
    if (watched != w) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        // The moves and resizes Qt sends just before the first show only place the window.
        m_shown = true;
        break;
    case QEvent::Hide:
        m_shown = false;
        break;
    case QEvent::Move:
        // The test for no state at all leaves out minimised windows as well as maximised and
        // full-screen ones.
        if (m_shown && w->windowState() == Qt::WindowNoState) {
            m_moveSettle.start();
        }
        break;
    case QEvent::Resize:
        // A maximised or full-screen size is not the window's own.
        if (m_shown && w->windowState() == Qt::WindowNoState) {
            m_resizeSettle.start();
        }
        break;
    case QEvent::WindowStateChange:
        if (w->isMinimized()) {
            m_controller.savePreferencesDebounce();
        }
        break;
    case QEvent::WindowActivate:
        if (m_render) {
            m_render->resume();
        }
        break;
    case QEvent::WindowDeactivate:
        if (m_render) {
            m_render->pause();
        }
        break;
    case QEvent::Close:
        // Ignoring the event tells Qt the close was refused, and returning true keeps it from the
        // widget's own close handling; the window stays until the controller acts.
        event->ignore();
        handleBackOrExit();
        return true;
    default:
        break;
    }
    return false;
}

void WindowManager::moveEnded()
{
    QWidget* w = m_window.widget();
    if (!w) {
        return;
    }
    const QPoint at = w->pos();
    const WindowProps now = m_controller.windowProps();
    // A window dragged back to its stored place causes no update.
    if (now.left == at.x() && now.top == at.y()) {
        return;
    }
    // The change is a function over the properties it is handed and sets only the position, so the
    // size in them is kept.
    m_controller.updateWindowProps([at](const WindowProps& props) {
        WindowProps moved = props;
        moved.top = at.y();
        moved.left = at.x();
        return moved;
    });
}

void WindowManager::resizeEnded()
{
    QWidget* w = m_window.widget();
    if (!w) {
        return;
    }
    const QSize size = w->size();
    const WindowProps now = m_controller.windowProps();
    if (now.width == size.width() && now.height == size.height()) {
        return;
    }
    m_controller.updateWindowProps([size](const WindowProps& props) {
        WindowProps resized = props;
        resized.width = size.width();
        resized.height = size.height();
        return resized;
    });
}

}  // namespace veskar
