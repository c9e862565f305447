#pragma once

#include "fakes/AwaitTask.h"
#include "panel/HttpTypes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace veskar::test {

/// Runs the event loop until the task has finished; rethrows its failure.
template<typename T>
T await(QCoro::Task<T> task)
{
    return awaitTask(std::move(task));
}

/// Runs the event loop until `done` holds or `boundMs` has passed; whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int boundMs = 5000)
{
    QDeadlineTimer deadline(boundMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    return done();
}

/// The failure text of a panel operation, "(no failure)" when it succeeded.
template<typename T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const PanelError& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no failure)");
}

}  // namespace veskar::test
