#pragma once

#include "proxycore/VpnListener.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace veskar {

class ClashLibHandler;
class ClashLibServiceHost;
class Vpn;
class VpnChannel;
struct CoreState;
struct UpdateConfigParams;

/// The background service that runs the in-process core for the platform VPN: it answers the
/// core's own requests (protect a socket, name a connection's owner) through the VPN channel,
/// starts the core and the VPN in one step, or relays actions and events for the main instance.
class ClashLibService : public VpnListener {
public:
    struct Hooks {
        /// Where the service's log lines go (default: the Qt log).
        std::function<void(const QString&)> log;
        /// Ends the process with this code (default: leave the event loop with it).
        std::function<void(int)> exit;
    };

    ClashLibService(ClashLibHandler& handler, Vpn& vpn, Hooks hooks = {});
    ~ClashLibService() override;

    /// The entry of a process that runs the in-process core for the platform VPN: enters
    /// service mode, opens the core library at `libraryPath`, loads the configuration, sets up
    /// the VPN channel and the core's own requests; then, with "quick" among `arguments`,
    /// starts the core and the VPN in one step, otherwise relays for the main instance (when
    /// one registered its port). The returned service owns the library bridge and the channel
    /// and is kept for the life of the process; `host` and `channel` must outlive it. A library that cannot be opened
    /// is a NativeLibraryError, thrown before the configuration is loaded.
    static QCoro::Task<std::unique_ptr<ClashLibService>> serve(QStringList arguments, ClashLibServiceHost& host,
        VpnChannel& channel, QString libraryPath, Hooks hooks = {});
    ClashLibService(const ClashLibService&) = delete;
    ClashLibService& operator=(const ClashLibService&) = delete;

    /// The channel's side of the service: the platform's calls go to its `handleMethodCall`.
    Vpn& vpn() { return m_vpn; }

    /// Gives the VPN its foreground parameters, listens to it and attaches the invoke port.
    void start();

    /// {"title": running profile, "content": "<up>↑ <down>↓"} as JSON text.
    QString foregroundParams();

    /// One request of the core on the invoke port (the JSON text of an InvokeMessage); a text
    /// that does not decode is dropped with a log line.
    QCoro::Task<void> handleInvokeMessage(QString text);

    /// Starts the core with this configuration. An error is logged, stops the VPN and ends the
    /// process with 0; success starts the VPN with the core's options, then the core's
    /// listeners.
    QCoro::Task<void> quickStart(QString homeDirPath, UpdateConfigParams params, CoreState state);

    /// The name under which the main instance registers its port.
    static QString mainPortName();
    /// Relays actions from the main instance to the core and the core's events back. False
    /// (and nothing opened) when no main instance registered a port under `portName`.
    bool relayForMain(const QString& portName);

    void onStarted(int fd) override;
    void onDnsChanged(const QString& dns) override;

private:
    ClashLibService(std::unique_ptr<ClashLibHandler> handler, std::unique_ptr<Vpn> vpn, Hooks hooks);
    QCoro::Task<void> relayAction(qint64 mainPort, QString action);
    void log(const QString& line) const;

    // Set only for a service made by `serve`; declared first so they outlive the references.
    std::unique_ptr<ClashLibHandler> m_ownedHandler;
    std::unique_ptr<Vpn> m_ownedVpn;
    ClashLibHandler& m_handler;
    Vpn& m_vpn;
    Hooks m_hooks;
    bool m_listening = false;
    qint64 m_invokePort = 0;
    qint64 m_actionPort = 0;
    qint64 m_eventPort = 0;
};

}  // namespace veskar
