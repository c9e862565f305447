/*
 * Turns application-wide events into saved settings, paused or resumed drawing and brightness
 * updates. An event filter on the application object sees the events of its objects and only
 * watches them. The system's own state signal and the main window going out of sight or coming
 * back both end in lifecycleChanged, while pointer activity resumes drawing directly.
 */
#include "shell/AppStateManager.h"

#include "shell/Render.h"
#include "shell/ShellController.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWidget>

namespace veskar {

AppStateManager::AppStateManager(ShellController& controller, Render* render, QWidget* window,
    std::function<std::optional<bool>()> prefersDark, QObject* parent)
    : QObject(parent), m_controller(controller), m_render(render), m_window(window),
      m_prefersDark(std::move(prefersDark))
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, &AppStateManager::lifecycleChanged);
        app->installEventFilter(this);
    }
    if (window) {
        // Without this attribute Qt sends the window no HoverMove events, which the filter uses as
        // a sign of activity.
        window->setAttribute(Qt::WA_Hover);
        // Taken from the window as it is now, so the first Show of a hidden window counts as a
        // change.
        m_outOfSight = !window->isVisible() || window->isMinimized();
    }
}

void AppStateManager::lifecycleChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationSuspended) {
        // Settings held only in memory survive if the system ends the application now.
        m_controller.savePreferences();
        if (m_render) {
            m_render->pause();
        }
    } else if (m_render) {
        m_render->resume();
    }
}

void AppStateManager::appearanceChanged()
{
    if (!m_prefersDark) {
        return;
    }
    // An empty answer leaves the brightness as it was.
    if (const std::optional<bool> dark = m_prefersDark()) {
        m_controller.updateBrightness(*dark ? Brightness::dark : Brightness::light);
    }
}

bool AppStateManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        // Desktop systems never suspend an application; a main window out of sight (hidden or
        // minimised) is the pause, and its return the resume.
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::Show:
        case QEvent::WindowStateChange: {
            const bool outOfSight = !m_window->isVisible() || m_window->isMinimized();
            // These events also come when nothing changes here, such as on maximising; comparing
            // with the last value saves and pauses once per change.
            if (outOfSight != m_outOfSight) {
                m_outOfSight = outOfSight;
                lifecycleChanged(outOfSight ? Qt::ApplicationSuspended : Qt::ApplicationActive);
            }
            break;
        }
        default:
            break;
        }
    }
    // Events of the main window reach this switch too, since the one above only breaks.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::HoverMove:
    case QEvent::Wheel:
        if (m_render && watched->isWidgetType()) {
            m_render->resume();
        }
        break;
    case QEvent::MouseMove:
        if (m_render && watched->isWidgetType() && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
            m_render->resume();
        }
        break;
    case QEvent::ThemeChange:
    case QEvent::ApplicationPaletteChange:
        // The system tells the application and its native windows; widgets only echo it.
        if (!watched->isWidgetType()) {
            appearanceChanged();
        }
        break;
    default:
        break;
    }
    // False lets the event go on to its receiver.
    return false;
}

}  // namespace veskar
