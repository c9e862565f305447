#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace veskar::service {

class RouteDispatcher;
struct SessionGate;

/// The helper's loopback listener: HTTP/1.x on 127.0.0.1 only, each connection served on the
/// run time's worker threads, each request handed to the route dispatcher. A caller that fails
/// the caller check is closed at once; every session has deadlines, and their number is capped.
class HttpServer {
public:
    /// Decides once per connection whether its peer (the process owning the peer's port) may
    /// use the API.
    using CallerCheck = std::function<bool(std::uint16_t peerPort, std::uint16_t localPort)>;
    /// The user owning the peer's end of a connection when that user may use the API, else
    /// nothing.
    using UserCheck = std::function<std::optional<std::string>(std::uint16_t peerPort, std::uint16_t localPort)>;

    /// Who may use the API. Either check may be left out.
    struct CallerChecks {
        /// Cheap, from the system's table of connections alone: first of all when a connection
        /// is accepted, so a flood from another user costs the listener no more, and again
        /// before every request.
        UserCheck user;
        /// Costly (the peer's program is looked up among the processes): once per connection,
        /// on the connection's own worker, never on the accept loop.
        CallerCheck program;
    };
    /// Receives the server's own failure texts (a request that failed inside, a pause in
    /// accepting).
    using FaultLog = std::function<void(const std::string& text)>;

    /// What one session may hold, and how long.
    struct Limits {
        /// From the start of a connection, or the end of the previous reply, until a
        /// request's header has arrived; an idle keep-alive connection ends then too.
        std::chrono::milliseconds headerTimeout{std::chrono::seconds(10)};
        /// For the body once the header is in, and for writing the reply and closing.
        std::chrono::milliseconds bodyTimeout{std::chrono::seconds(10)};
        /// Sessions open at once at most; further callers wait in the listen backlog. Where
        /// the system limits descriptors, never more than half of the process's limit.
        std::size_t maxSessions = 64;
        /// Pause before accepting again when the system has no descriptor or buffer left.
        std::chrono::milliseconds acceptBackoff{100};
        /// Sessions one user may hold at once; a further connection of that user is closed.
        std::size_t maxSessionsPerPeer = 32;
        /// While every session is taken and callers wait: how long a session may wait for its
        /// next request before it is closed to make room.
        std::chrono::milliseconds idleWhenFull{250};
    };

    static constexpr std::size_t kBodyLimit = 64 * 1024;

    HttpServer(boost::asio::io_context& io, RouteDispatcher& routes, CallerChecks callerChecks, Limits limits,
        FaultLog faultLog);
    ~HttpServer();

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
    void acceptWhenRoom();
    void accept();
    void onAccept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);
    /// Serves an accepted connection, or closes it when its caller is refused.
    void admit(boost::asio::ip::tcp::socket socket);
    /// Connections taken from the listen queue at most after one accept, before the run time
    /// gets its turn again.
    static constexpr int kAcceptBatch = 64;
    /// The peer's user when it may use the API (empty text without a user check), else nothing.
    std::optional<std::string> allowedUser(boost::asio::ip::tcp::socket& socket) const;

    boost::asio::io_context& m_io;
    RouteDispatcher& m_routes;
    CallerChecks m_checks;
    Limits m_limits;
    FaultLog m_faultLog;
    std::shared_ptr<SessionGate> m_gate;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_backoff;
    /// While every session is taken: when to look for idle sessions again.
    boost::asio::steady_timer m_squeeze;
    /// Whether an accept is under way (at most one is).
    bool m_accepting = false;
    /// Whether the current run of failed accepts has been logged (one line per run).
    bool m_starved = false;
};

/// Runs the io context on this many worker threads (at least one). An exception that escapes
/// a handler is logged and the worker goes on serving.
std::vector<std::thread> startWorkers(boost::asio::io_context& io, unsigned count, HttpServer::FaultLog faultLog = {});

/// One worker per logical processor.
unsigned defaultWorkerCount();

}  // namespace veskar::service
