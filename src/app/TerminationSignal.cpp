/*
 * Carries SIGTERM from the signal handler to a callback on the event loop. The constructor makes
 * the socket pair, installs the handler and then the notifier; received() empties the socket and
 * calls back. The descriptors and the previous signal action are process-wide, and the destructor
 * puts them back.
 */
#include "app/TerminationSignal.h"

#include "app/Application.h"
#include "control/AppController.h"

#include <QCoreApplication>

#include <QLoggingCategory>
#include <QSocketNotifier>

#include <memory>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace veskar {

Q_LOGGING_CATEGORY(lcTermination, "veskar.app.termination")

#ifdef Q_OS_UNIX
namespace {

// The socket pair's ends: the handler writes to the first, the notifier reads the second.
// Plain ints, as only these are safe to touch from a signal handler.
int g_signalFds[2] = {-1, -1};
// The action found at installation, restored by the destructor.
struct sigaction g_previous { };

void onSignal(int)
{
    // write() may change errno, and the interrupted code must find its own value again.
    const int saved = errno;
    const char byte = 1;
    // A full socket already holds an unread request: one is enough.
    [[maybe_unused]] const ssize_t written = ::write(g_signalFds[0], &byte, 1);
    errno = saved;
}

}  // namespace
#endif

TerminationSignal::TerminationSignal(std::function<void()> onTerminate, QObject* parent)
    : QObject(parent), m_onTerminate(std::move(onTerminate))
{
#ifdef Q_OS_UNIX
    // A descriptor other than -1 means another object is listening; this one then stays without a
    // notifier, and its destructor leaves the shared state alone.
    if (g_signalFds[0] != -1) {
        qCWarning(lcTermination) << "a second handler of the end request was refused";
        return;
    }
    // Non-blocking at both ends: the handler cannot stall on a full socket, and the read loop in
    // received() ends once the socket is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_signalFds) != 0) {
        qCWarning(lcTermination) << "no socket pair for the end request:" << errno;
        g_signalFds[0] = g_signalFds[1] = -1;
        return;
    }
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the signal are resumed where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previous) != 0) {
        qCWarning(lcTermination) << "the end request cannot be caught:" << errno;
        ::close(g_signalFds[0]);
        ::close(g_signalFds[1]);
        g_signalFds[0] = g_signalFds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::received);
#endif
}

TerminationSignal::~TerminationSignal()
{
#ifdef Q_OS_UNIX
    if (!m_notifier) {
        return;
    }
    ::sigaction(SIGTERM, &g_previous, nullptr);
    // The old action is back by now, so the handler writes no more; the notifier goes before the
    // descriptor it watches is closed.
    delete m_notifier;
    ::close(g_signalFds[0]);
    ::close(g_signalFds[1]);
    g_signalFds[0] = g_signalFds[1] = -1;
#endif
}

void listenForTermination(Application& application)
{
    // Shared by both lambdas, which outlive this function.
    auto started = std::make_shared<bool>(false);
    QObject::connect(&application, &Application::started, &application, [started] { *started = true; });
    new TerminationSignal(
        [&application, started] {
            if (*started) {
                application.controller().handleExit();
            } else {
                QCoreApplication::exit(0);
            }
        },
        &application);
}

void TerminationSignal::received()
{
#ifdef Q_OS_UNIX
    char bytes[16];
    // Emptied fully, as the notifier fires again while bytes remain; several signals waiting
    // together make one call.
    while (::read(g_signalFds[1], bytes, sizeof bytes) > 0) {
    }
#endif
    qCInfo(lcTermination) << "the system asked the application to end";
    if (m_onTerminate) {
        m_onTerminate();
    }
}

}  // namespace veskar
