#pragma once

#include "Asio.h"

#include <memory>
#include <string>

namespace veskar::standin {

class CoreLog;
class CoreModel;
class ConnectionRegistry;

/// The mixed port: HTTP proxy (plain requests and CONNECT) and SOCKS5 on one port. Each
/// connection is routed by the running configuration (mode, rules, group selections) and
/// forwarded directly, through its upstream nodes, or refused.
class MixedListener {
public:
    MixedListener(const asio::any_io_executor& executor, CoreModel& model, ConnectionRegistry& connections,
        CoreLog& log);
    ~MixedListener();

    /// Binds the port of the running settings (127.0.0.1 unless LAN access is allowed; port 0
    /// lets the system choose), replacing an earlier binding. "" or the error.
    std::string start();
    /// Closes the port; connections already open go on.
    void stop();
    bool isListening() const { return m_acceptor != nullptr; }
    int port() const { return m_port; }

private:
    asio::awaitable<void> acceptLoop(std::shared_ptr<tcp::acceptor> acceptor);
    asio::awaitable<void> serve(tcp::socket client);

    asio::any_io_executor m_executor;
    CoreModel& m_model;
    ConnectionRegistry& m_connections;
    CoreLog& m_log;
    std::shared_ptr<tcp::acceptor> m_acceptor;
    int m_port = 0;
};

}  // namespace veskar::standin
