#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace veskar {

class RouteDispatcher;

/// The helper's loopback listener: HTTP/1.x on 127.0.0.1 only, each connection served on the
/// run time's worker threads, each request handed to the route dispatcher.
class HttpServer {
public:
    /// Decides once per connection whether its peer (the process owning the peer's port) may
    /// use the API.
    using CallerCheck = std::function<bool(std::uint16_t peerPort, std::uint16_t localPort)>;

    static constexpr std::size_t kBodyLimit = 64 * 1024;

    HttpServer(boost::asio::io_context& io, RouteDispatcher& routes, CallerCheck callerCheck);

    /// Binds 127.0.0.1 at the port (0: one chosen by the system) and listens; false and a
    /// description of the socket error on failure.
    bool listen(std::uint16_t port, std::string& error);
    /// The bound port.
    std::uint16_t port() const;
    /// Starts accepting connections (served once the run time runs).
    void start();
    /// Stops accepting; open connections end with the run time.
    void close();

private:
    void accept();

    boost::asio::io_context& m_io;
    RouteDispatcher& m_routes;
    CallerCheck m_callerCheck;
    boost::asio::ip::tcp::acceptor m_acceptor;
};

/// Runs the io context on this many worker threads (at least one).
std::vector<std::thread> startWorkers(boost::asio::io_context& io, unsigned count);

/// One worker per logical processor.
unsigned defaultWorkerCount();

}  // namespace veskar
