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

    /// Binds the port of the running settings (127.0.0.1 unless LAN access is allowed), in
    /// place of an earlier binding; port 0 closes the listener. "" or the error, and after an
    /// error the earlier binding still serves.
    std::string start();
    /// Closes the port; connections already open go on.
    void stop();
    bool isListening() const { return m_acceptor != nullptr; }
    int port() const { return m_endpoint.port(); }

private:
    std::shared_ptr<tcp::acceptor> bind(const tcp::endpoint& endpoint, boost::system::error_code& error);
    void serveOn(std::shared_ptr<tcp::acceptor> acceptor, const tcp::endpoint& endpoint);
    void closeAcceptor();
    asio::awaitable<void> acceptLoop(std::shared_ptr<tcp::acceptor> acceptor);
    asio::awaitable<void> serve(tcp::socket client);

    asio::any_io_executor m_executor;
    CoreModel& m_model;
    ConnectionRegistry& m_connections;
    CoreLog& m_log;
    std::shared_ptr<tcp::acceptor> m_acceptor;
    tcp::endpoint m_endpoint;  // of the open acceptor
};

}  // namespace veskar::standin
