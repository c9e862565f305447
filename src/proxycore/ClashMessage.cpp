/*
 * Turns the core's event texts into calls on the registered listeners, away from the caller that
 * queued them. A pushed text waits in the queue until a drain posted to the event loop parses it
 * and hands it on by its type. At most one drain is posted at a time, and a drain that runs out of
 * time puts its remainder back and posts the next.
 */
#include "proxycore/ClashMessage.h"

#include "model/BoundedJson.h"
#include "model/Connection.h"
#include "model/Delay.h"
#include "model/Log.h"
#include "platform/Clock.h"
#include "proxycore/ProxycoreLogging.h"

#include <QElapsedTimer>
#include <QMetaMethod>
#include <QtDebug>

#include <nlohmann/json.hpp>

namespace veskar {

namespace {

// The interface thread's share of one pass over the queue: under a flood of log lines or
// requests the rest waits for the next pass, so the window paints and answers in between.
constexpr qint64 kSliceMs = 4;

}  // namespace

ClashMessage::ClashMessage(const Clock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{ }

void ClashMessage::addListener(AppMessageListener* listener)
{
    if (!m_listeners.contains(listener)) {
        m_listeners.append(listener);
    }
}

// Listeners are held as plain pointers and not owned, so each must be removed before it is
// destroyed. One removed by a handler can still be called for the event in progress.
void ClashMessage::removeListener(AppMessageListener* listener)
{
    m_listeners.removeAll(listener);
}

void ClashMessage::push(std::string text)
{
    m_queue.append(std::move(text));
    schedule();
}

void ClashMessage::schedule()
{
    if (!m_scheduled) {
        m_scheduled = true;
        QMetaObject::invokeMethod(this, &ClashMessage::drain, Qt::QueuedConnection);
    }
}

void ClashMessage::drain()
{
    // Cleared before any dispatch, so that a push from a listener can post the next pass.
    m_scheduled = false;
    QElapsedTimer slice;
    slice.start();
    QList<std::string> texts = std::exchange(m_queue, {});
    qsizetype done = 0;
    // The first text is handled whatever the clock says, so each pass makes progress even when one
    // event takes longer than the slice.
    while (done < texts.size() && (done == 0 || slice.elapsed() < kSliceMs)) {
        const std::string& text = texts.at(done++);
        try {
            dispatch(text);
        } catch (const std::exception& e) {
            // Exceptions thrown by a listener land here too; the listeners after it then miss this
            // event.
            const QString message = QStringLiteral("core event dropped: ") + QString::fromUtf8(e.what());
            if (isSignalConnected(QMetaMethod::fromSignal(&ClashMessage::unreadableEvent))) {
                emit unreadableEvent(message);
            } else {
                qCWarning(lcProxycore).noquote() << message;
            }
        }
    }
    if (done < texts.size()) {
        // What is left goes first next time, before anything a listener queued meanwhile.
        texts.remove(0, done);
        // With 10 texts taken, 3 done and 2 pushed meanwhile, the queue becomes the remaining 7
        // followed by those 2.
        texts.append(std::exchange(m_queue, {}));
        m_queue = std::move(texts);
        schedule();
    }
}

void ClashMessage::dispatch(const std::string& text)
{
    if (text.empty()) {
        return;
    }
    const nlohmann::json message = json::parseBounded<nlohmann::json>(text);
    if (!message.is_object()) {
        throw std::runtime_error("event is not an object");
    }
    // A missing type becomes an empty string and ends in the unknown-type error below; a type that
    // is not a string throws here.
    const std::string type = message.value("type", std::string());
    const nlohmann::json data = message.contains("data") ? message.at("data") : nlohmann::json();
    // A copy: a listener added or removed by a handler takes effect with the next event.
    const QList<AppMessageListener*> listeners = m_listeners;
    if (type == "log") {
        for (auto* l : listeners) {
            l->onLog(Log::fromJson(data, m_clock));
        }
    } else if (type == "delay") {
        for (auto* l : listeners) {
            l->onDelay(Delay::fromJson(data));
        }
    } else if (type == "request") {
        for (auto* l : listeners) {
            l->onRequest(Connection::fromJson(data));
        }
    } else if (type == "loaded") {
        if (!data.is_string()) {
            throw std::runtime_error("loaded event without a provider name");
        }
        const QString name = QString::fromStdString(data.get<std::string>());
        for (auto* l : listeners) {
            l->onLoaded(name);
        }
    } else {
        throw std::runtime_error("unknown event type: " + type);
    }
}

ClashMessage& clashMessage()
{
    // Built on the first call and bound to that caller's thread, whose event loop then runs the
    // drains.
    static ClashMessage instance(SystemClock::instance());
    return instance;
}

}  // namespace veskar
