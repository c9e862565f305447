/*
 * Moves messages from any thread to per-port handlers on the registry's own thread. Sending queues
 * a call on the Qt event loop, and delivery looks the handler up again, so closing a port in
 * between drops the message. One mutex guards the handler table, the name table and the port
 * counter; it is not held while a handler runs. One-shot replies use the same open, send and close
 * path.
 */
#include "proxycore/LibPorts.h"

#include <QCoro/QCoroSignal>

namespace veskar {

LibPorts::LibPorts(QObject* parent) : QObject(parent)
{ }

LibPorts& LibPorts::instance()
{
    // Never deleted, so a post that arrives while static objects are being destroyed still finds
    // the registry.
    static LibPorts* ports = new LibPorts();
    return *ports;
}

qint64 LibPorts::open(Handler handler)
{
    std::lock_guard lock(m_mutex);
    const qint64 port = m_nextPort++;
    m_handlers.insert(port, std::make_shared<Handler>(std::move(handler)));
    return port;
}

void LibPorts::close(qint64 port)
{
    std::lock_guard lock(m_mutex);
    m_handlers.remove(port);
    // Every name mapped to the port goes too, or a lookup would keep returning a closed port.
    for (auto it = m_names.begin(); it != m_names.end();) {
        it = it.value() == port ? m_names.erase(it) : std::next(it);
    }
}

bool LibPorts::isOpen(qint64 port) const
{
    std::lock_guard lock(m_mutex);
    return m_handlers.contains(port);
}

bool LibPorts::send(qint64 port, QVariant message)
{
    if (!isOpen(port)) {
        return false;
    }
    QMetaObject::invokeMethod(
        this, [this, port, message = std::move(message)] { deliver(port, message); }, Qt::QueuedConnection);
    return true;
}

void LibPorts::deliver(qint64 port, const QVariant& message)
{
    std::shared_ptr<Handler> handler;
    {
        std::lock_guard lock(m_mutex);
        // The shared pointer keeps the handler alive even if it closes its own port. It is called
        // after the lock is released because the mutex is not recursive and a handler may open,
        // close or send.
        handler = m_handlers.value(port);
    }
    if (handler) {
        (*handler)(message);
    }
}

QCoro::Task<QVariant> LibPorts::receiveOnce(std::function<void(qint64 port)> start)
{
    auto reply = std::make_shared<LibPortReply>();
    const qint64 port = open([weak = std::weak_ptr<LibPortReply>(reply)](const QVariant& message) {
        auto target = weak.lock();
        if (!target || target->message) {
            return;
        }
        target->message = message;
        emit target->received();
    });
    // Closing is done by whoever finishes first: the handler above only stores the message.
    struct Closer {
        LibPorts* ports;
        qint64 port;
        ~Closer() { ports->close(port); }
    } closer{this, port};
    start(port);
    // The message may already be stored if start let the event loop run; its signal has then
    // fired, and waiting for it would never end.
    if (!reply->message) {
        co_await qCoro(reply.get(), &LibPortReply::received);
    }
    co_return *reply->message;
}

void LibPorts::registerPortWithName(qint64 port, const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_names.insert(name, port);
}

void LibPorts::removePortNameMapping(const QString& name)
{
    std::lock_guard lock(m_mutex);
    m_names.remove(name);
}

std::optional<qint64> LibPorts::lookupPortByName(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_names.constFind(name);
    if (it == m_names.constEnd()) {
        return std::nullopt;
    }
    return it.value();
}

bool LibPorts::postFromLibrary(std::int64_t port, const char* utf8Text)
{
    // The library owns the text only for the duration of this call: copy it now.
    return instance().send(port, QString::fromUtf8(utf8Text ? utf8Text : ""));
}

const LibNativeApi& LibPorts::nativeApi()
{
    static const LibNativeApi api{1, &LibPorts::postFromLibrary};
    return api;
}

}  // namespace veskar
