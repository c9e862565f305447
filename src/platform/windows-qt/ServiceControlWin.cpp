/*
 * Queries and stops Windows services through the `sc` tool, and passes elevated starts and the
 * ending of port listeners to the Win32 helpers. The `sc` calls suspend the coroutine until the
 * tool exits, whereas the other two do their work directly.
 */
#include "platform/ServiceControl.h"

#include "platform/win32/HelperServiceCommands.h"
#include "platform/win32/Win32Process.h"

#include <QCoro/QCoroProcess>
#include <QProcess>

namespace veskar {

namespace {

class WindowsServiceControl final : public ServiceControl {
public:
    bool available() const override { return true; }

    QCoro::Task<State> query(QString serviceName) override
    {
        QProcess sc;
        sc.start(QStringLiteral("sc"), {QStringLiteral("query"), serviceName});
        co_await qCoro(sc).waitForFinished();
        // A crashed `sc` has no meaningful exit code, so -1 is passed in its place.
        const auto state = win32::parseScQuery(sc.exitStatus() == QProcess::NormalExit ? sc.exitCode() : -1,
            sc.readAllStandardOutput().toStdString());
        switch (state) {
        case win32::ScQueryState::missing:
            co_return State::missing;
        case win32::ScQueryState::running:
            co_return State::running;
        case win32::ScQueryState::stopped:
            break;
        }
        co_return State::stopped;
    }

    QCoro::Task<void> stop(QString serviceName) override
    {
        QProcess sc;
        sc.start(QStringLiteral("sc"), {QStringLiteral("stop"), serviceName});
        // Waits for `sc` to exit, not for the service: `sc stop` only sends the request, so the
        // service may still be shutting down. The outcome is not reported.
        co_await qCoro(sc).waitForFinished();
    }

    qintptr runElevated(QString file, QString parameters) override
    {
        return static_cast<qintptr>(win32::shellExecuteRunas(file.toStdString(), parameters.toStdString()));
    }

    QCoro::Task<void> endListeners(quint16 port, QString expectedImage) override
    {
        win32::endListenersOf(port, expectedImage.toStdString());
        // Makes the function a coroutine; nothing is awaited, so the listeners are dealt with in
        // one go.
        co_return;
    }
};

}  // namespace

std::unique_ptr<ServiceControl> createServiceControl()
{
    return std::make_unique<WindowsServiceControl>();
}

}  // namespace veskar
