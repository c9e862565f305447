/*
 * Passes the core bridge's reports on to the controller and the log. Until a controller is set,
 * notices and restart requests are dropped, while log lines still reach the console and fatal
 * errors still reach the handler.
 */
#include "control/StateCoreHost.h"

#include "control/AppController.h"
#include "control/ControlLogging.h"
#include "model/Log.h"

#include <QDebug>

namespace veskar {

StateCoreHost::StateCoreHost(std::function<void(const QString&)> fatal) : m_fatal(std::move(fatal))
{ }

void StateCoreHost::log(const QString& text)
{
    qInfo().noquote() << QStringLiteral("[Client] ") + text;
    if (m_controller) {
        m_controller->addLog(Log(LogLevel::info, text));
    }
}

void StateCoreHost::showNotifier(const QString& text)
{
    if (m_controller) {
        m_controller->showNotifier(text);
    }
}

void StateCoreHost::restartCore()
{
    // Without the exit check, a core lost during shutdown would be started again.
    if (m_controller && !m_controller->isExiting()) {
        // Started here and left to run: the controller reports its own failures.
        m_controller->restartCore();
    }
}

void StateCoreHost::fatalError(const QString& text)
{
    qCCritical(lcControl).noquote() << text;
    // An empty handler is skipped, since calling an empty std::function throws.
    if (m_fatal) {
        m_fatal(text);
    }
}

}  // namespace veskar
