/*
 * Turns the session manager's end request and the taskbar's re-creation into method names and
 * sends both through dispatch to the listeners. The manager does not own its listeners, so each
 * must be removed before it is destroyed.
 */
#include "shell/WindowExtManager.h"

#include "shell/TaskbarWatch.h"

#include <QGuiApplication>

namespace veskar {

WindowExtManager::WindowExtManager(QObject* parent) : QObject(parent)
{
    // Without a GUI application the cast gives null and only the taskbar is watched.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::commitDataRequest, this,
            [this] { dispatch(QStringLiteral("shouldTerminate")); });
    }
    watchTaskbar(this, [this] { dispatch(QStringLiteral("taskbarCreated")); });
}

WindowExtManager::~WindowExtManager() = default;

void WindowExtManager::addListener(WindowExtListener* listener)
{
    m_listeners.append(listener);
}

void WindowExtManager::removeListener(WindowExtListener* listener)
{
    // A listener added twice is told twice; one removal drops both entries.
    m_listeners.removeAll(listener);
}

void WindowExtManager::dispatch(const QString& method)
{
    // A copy: a listener may remove itself while it is told.
    const QList<WindowExtListener*> listeners = m_listeners;
    for (WindowExtListener* listener : listeners) {
        if (method == QLatin1String("taskbarCreated")) {
            listener->onTaskbarCreated();
        } else if (method == QLatin1String("shouldTerminate")) {
            listener->onShouldTerminate();
        }
    }
}

}  // namespace veskar
