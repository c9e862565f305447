#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <string>

namespace veskar {

class Clock;
struct Connection;
class Log;
struct Delay;

/// Receives the core's events.
class AppMessageListener {
public:
    virtual ~AppMessageListener() = default;
    virtual void onLog(const Log& log) = 0;
    virtual void onDelay(const Delay& delay) = 0;
    virtual void onRequest(const Connection& connection) = 0;
    virtual void onLoaded(const QString& providerName) = 0;
};

/// The queue of the core's event texts and their listeners. Events are dispatched after the
/// reply that carried them has been handled, each listener getting its own decoded record, in
/// passes of a few milliseconds each so that a flood leaves the event loop room in between.
class ClashMessage : public QObject {
    Q_OBJECT
public:
    explicit ClashMessage(const Clock& clock, QObject* parent = nullptr);

    void addListener(AppMessageListener* listener);
    void removeListener(AppMessageListener* listener);
    /// Queues one event text ({"type", "data"} as JSON text).
    void push(std::string text);

signals:
    /// An event could not be read (it is dropped; later events go on).
    void unreadableEvent(const QString& text);

private:
    void schedule();
    void drain();
    void dispatch(const std::string& text);

    const Clock& m_clock;
    QList<AppMessageListener*> m_listeners;
    QList<std::string> m_queue;
    bool m_scheduled = false;
};

/// The process-wide event queue.
ClashMessage& clashMessage();

}  // namespace veskar
