#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace veskar {

class Application;

/// Turns a request to end the process (SIGTERM, as sent by `kill`, a session manager or a
/// service manager) into a call on the event loop, so the application ends through its own
/// exit sequence (which saves the settings) instead of being cut off. The signal handler only
/// writes a byte to a socket pair; the notifier on the other end makes the call. One object per
/// process; where there are no POSIX signals it does nothing.
class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(std::function<void()> onTerminate, QObject* parent = nullptr);
    ~TerminationSignal() override;
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

    /// Whether the handler is in place.
    bool isListening() const { return m_notifier != nullptr; }

private:
    void received();

    std::function<void()> m_onTerminate;
    QSocketNotifier* m_notifier = nullptr;
};

/// Ends the application through the controller's exit sequence when the system asks it to end.
/// Before the controller's start-up has run nothing can have changed yet, and the event loop
/// just ends.
void listenForTermination(Application& application);

}  // namespace veskar
