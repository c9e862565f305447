#pragma once

#include "proxycore/HelperAccess.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace veskar {

/// The client of the helper service's HTTP routes: on a loopback port (Windows) or on the
/// Linux daemon's Unix socket. Every call is abandoned after the time-out (2 s); any failure
/// is the result false, and nothing leaves these operations.
class HelperClient {
public:
    /// The helper on 127.0.0.1 at the port.
    explicit HelperClient(quint16 port, QString expectedToken = expectedPingToken(),
        std::chrono::milliseconds timeout = std::chrono::seconds(2));
    /// The helper on the Unix socket at the path.
    explicit HelperClient(QString socketPath, QString expectedToken = expectedPingToken(),
        std::chrono::milliseconds timeout = std::chrono::seconds(2));
    ~HelperClient();

    /// True when "/ping" answers 200 with exactly the expected token.
    QCoro::Task<bool> pingHelper();
    /// True when "/start" answers 200 with an empty body.
    QCoro::Task<bool> startCoreByHelper(QString corePath, QString argument);
    /// True when "/stop" answers 200 with an empty body.
    QCoro::Task<bool> stopCoreByHelper();

    /// The client of this system's helper: the loopback port on Windows, the daemon's Unix
    /// socket elsewhere (the kernel tells that daemon who connects).
    static std::unique_ptr<HelperClient> forThisSystem();
    /// The build's core digest when it has one, else the helper tag.
    static QString expectedPingToken();
    /// The fixed user agent of the helper calls.
    static QString userAgent();
    /// Where the Linux daemon listens for this user: the socket of a daemon the user runs
    /// itself when there is one, else the system's.
    static QString defaultSocketPath();
    /// The largest reply read from the helper, on the socket or the port; a longer one fails the
    /// call.
    static constexpr qsizetype kMaxLocalReply = 1 << 20;

private:
    struct Reply {
        bool ok = false;
        QByteArray body;
    };
    QCoro::Task<Reply> call(QByteArray verb, QString path, QByteArray body);
    QCoro::Task<Reply> callLocal(QByteArray verb, QString path, QByteArray body);

    quint16 m_port = 0;
    QString m_socketPath;
    QString m_token;
    std::chrono::milliseconds m_timeout;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

class ServiceControl;

/// The helper service as the core transport and the controller see it: whether it is usable,
/// making it usable, and ending it and the core at exit.
class HelperService final : public HelperAccess {
public:
    enum class Status { none, presence, running };
    enum class AuthorizeCode { none, success, error };

    struct Settings {
        QString serviceName;
        quint16 helperPort = 0;
        QString helperPath;
        QString corePath;
        QString corePidPath;
        /// Pauses of the registration and the stop (300 ms, 500 ms).
        std::chrono::milliseconds afterRegister{300};
        std::chrono::milliseconds afterStop{500};
        /// The shell the registration runs elevated: the system's own, by full path.
        QString commandShell = defaultCommandShell();
    };
    static QString defaultCommandShell();

    HelperService(Settings settings, HelperClient& client, ServiceControl& control,
        std::function<void(const QString&)> log);

    QCoro::Task<Status> checkService();
    /// True exactly when the service runs and answers ping with the expected token.
    QCoro::Task<bool> checkIsAdmin();
    QCoro::Task<AuthorizeCode> authorizeCore();
    QCoro::Task<bool> registerService();
    /// Runs a program elevated (the user is asked) and logs the system's result code; true
    /// when it was launched. Blocks until the system has handed the program over.
    bool runas(const QString& file, const QString& parameters);
    /// Stops the service and ends the helper executable listening on the helper port.
    QCoro::Task<void> killHelperService();
    /// The exit clean-up of helper and core; every failure is logged.
    QCoro::Task<void> killAllRelatedProcesses();
    /// Ends the directly started core recorded in the process file (only when that process is
    /// still our core) and removes the file.
    void endRecordedCore();

    QCoro::Task<bool> isUsable() override;
    QCoro::Task<bool> startCore(QString corePath, QString argument) override;
    QCoro::Task<bool> stopCore() override;

private:
    void log(const QString& text) const;

    Settings m_settings;
    HelperClient& m_client;
    ServiceControl& m_control;
    std::function<void(const QString&)> m_log;
};

QString toString(HelperService::AuthorizeCode code);

}  // namespace veskar
