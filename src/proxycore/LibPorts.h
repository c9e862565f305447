#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace veskar {

/// What the native core library receives at start-up so that it can post texts to our ports:
/// the layout version (1) and the post function. The layout is part of the library's C ABI.
struct LibNativeApi {
    std::uint32_t version = 1;
    /// Delivers one NUL-terminated UTF-8 text to a port; false when the port is closed.
    bool (*post)(std::int64_t port, const char* utf8Text) = nullptr;
};

/// Receive ports: numbered mailboxes whose messages (texts, or the number of another port) are
/// delivered to a handler on the thread the registry lives on (the Qt event loop), in the order
/// they were sent. Anything may send from any thread, the native library included; a message
/// for a port that is closed by the time it is delivered is dropped.
class LibPorts : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariant& message)>;

    /// The process-wide registry, created on first use by the thread that will deliver.
    static LibPorts& instance();

    /// Opens a port; numbers start at 1 and are never reused.
    qint64 open(Handler handler);
    void close(qint64 port);
    bool isOpen(qint64 port) const;

    /// Queues `message` for `port`; false when the port is not open. Safe from any thread.
    bool send(qint64 port, QVariant message);

    /// Opens a port, passes its number to `start` and completes with the first message that
    /// arrives on it; the port is closed then. When `start` throws, the port is closed and the
    /// error is passed on.
    QCoro::Task<QVariant> receiveOnce(std::function<void(qint64 port)> start);

    /// Port names, for a second instance to find the port of the main one.
    void registerPortWithName(qint64 port, const QString& name);
    void removePortNameMapping(const QString& name);
    std::optional<qint64> lookupPortByName(const QString& name) const;

    /// The data handed to the native library's `initNativeApiBridge`.
    static const LibNativeApi& nativeApi();

private:
    explicit LibPorts(QObject* parent = nullptr);
    void deliver(qint64 port, const QVariant& message);
    static bool postFromLibrary(std::int64_t port, const char* utf8Text);

    mutable std::mutex m_mutex;
    qint64 m_nextPort = 1;
    QHash<qint64, std::shared_ptr<Handler>> m_handlers;
    QHash<QString, qint64> m_names;
};

/// Fires `received` once the first message of a one-shot port has been stored.
class LibPortReply : public QObject {
    Q_OBJECT
public:
    std::optional<QVariant> message;
signals:
    void received();
};

}  // namespace veskar
