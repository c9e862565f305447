#pragma once

#include <QNetworkProxyFactory>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace veskar {

/// The process-wide proxy choice of every HTTP client: while the proxy runs, every address
/// except the literal 127.0.0.1 goes through the core's mixed port; otherwise everything goes
/// direct. Qt may ask from its own threads, so the state is held in atomics and each request
/// reads it afresh. Plain sockets are no HTTP clients: they always connect directly.
class VeskarHttpOverrides final : public QNetworkProxyFactory {
public:
    using LogSink = std::function<void(const QString&)>;

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

    /// "DIRECT" or "PROXY localhost:<mixed port>".
    static QString handleFindProxy(const QUrl& url);

    /// Set by the control layer when the proxy starts or stops and when the mixed port changes.
    static void setRunning(bool running);
    static void setMixedPort(int port);
    /// Where each decision is logged; it may be called from any thread.
    static void setLog(LogSink log);

    /// Installs the overrides for the whole process (Qt takes ownership).
    static void install();
    /// The address as it may be logged: without user information, query and fragment.
    static QString loggable(const QUrl& url);

private:
    /// The mixed port to go through, or nothing for a direct connection.
    static std::optional<int> proxyPortFor(const QUrl& url);

    static std::atomic<bool> s_running;
    static std::atomic<int> s_mixedPort;
    static std::atomic<std::shared_ptr<const LogSink>> s_log;
};

}  // namespace veskar
