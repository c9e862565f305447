#pragma once

#include <boost/asio/io_context.hpp>
#ifdef _WIN32
#include <boost/asio/ip/tcp.hpp>
#else
#include "service/hub/SocketFile.h"

#include <boost/asio/local/stream_protocol.hpp>
#endif

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace veskar::service {

class HttpListener;
class RouteDispatcher;

/// The helper's server: HTTP/1.x on a Unix socket (Linux) or on 127.0.0.1 (Windows), each
/// connection served on the run time's worker threads, each request handed to the route
/// dispatcher. A caller that fails the caller check is closed at once, where connections are
/// accepted; every session has deadlines, and their number is capped, in all and per user.
/// Its parts: the socket file's place (SocketFile), the accept loop (HttpListener), the
/// admission policy (SessionGate), one session per connection (HttpSession) reading through
/// the caller stream (CallerStream).
class HttpServer {
public:
#ifdef _WIN32
    using Protocol = boost::asio::ip::tcp;
#else
    /// The kernel names the process at the other end of a Unix socket itself, and the socket
    /// file's rights keep other users from connecting at all.
    using Protocol = boost::asio::local::stream_protocol;
#endif
    using Endpoint = Protocol::endpoint;
    using NativeSocket = Protocol::socket::native_handle_type;

    /// The process at the other end of a connection, as the system tells it.
    struct Caller {
        /// Linux: the uid as decimal text; Windows: the string SID of the process's user.
        std::string user;
        std::uint32_t pid = 0;
        /// Linux: the gid of the process that connected.
        std::uint32_t group = 0;

        bool operator==(const Caller&) const = default;
    };
    /// Who is at the other end of an accepted connection; nothing when it cannot be told.
    using CallerLookup = std::function<std::optional<Caller>(NativeSocket socket)>;
    /// Whether the user may use the API.
    using UserCheck = std::function<bool(const std::string& user)>;
    /// Whether the process is the application.
    using ProgramCheck = std::function<bool(std::uint32_t pid)>;

    /// Who may use the API. Without a lookup every caller is served.
    struct CallerChecks {
        CallerLookup lookup;
        /// Run where connections are accepted, and again before every request.
        UserCheck user;
        /// Run where connections are accepted. Its cost must not grow with what other
        /// processes hold: a flood of connections is checked one after the other.
        ProgramCheck program;
    };
    /// Receives the server's own failure texts (a request that failed inside, a pause in
    /// accepting).
    using FaultLog = std::function<void(const std::string& text)>;

    /// What one session may hold, and how long.
    struct Limits {
        /// From the start of a connection, or the end of the previous reply, until a
        /// request's header has arrived; an idle keep-alive connection ends then too.
        std::chrono::milliseconds headerTimeout{std::chrono::seconds(10)};
        /// For the body once the header is in (the largest body the routes take, 64 KiB, needs
        /// far less), and for writing the reply and closing.
        std::chrono::milliseconds bodyTimeout{std::chrono::seconds(1)};
        /// Sessions open at once at most. A newcomer beyond it takes the place of a session that
        /// waits for its client (idle, or reading a request); when none does, further callers
        /// wait in the listen backlog. Where the system limits descriptors, never more than
        /// half of the process's limit.
        std::size_t maxSessions = 64;
        /// Pause before accepting again when the system has no descriptor or buffer left.
        std::chrono::milliseconds acceptBackoff{100};
        /// Sessions one user may hold at once; a further connection of that user takes the
        /// place of that user's session that has waited longest for its client (one heard
        /// from before one only silent), and is closed when every one of them is being
        /// answered. When every place is taken, a newcomer of a user that holds as many
        /// sessions as the busiest user, or one fewer, takes the place of its own user's.
        std::size_t maxSessionsPerPeer = 32;
        /// How long a session that has just been accepted, and has not had its chance to send
        /// its request yet, keeps its place against newcomers; and how long any session keeps
        /// it against newcomers of its own process, so that a process turns its own sessions
        /// over at most once per this time each. A newcomer that finds only such sessions to
        /// take the place of waits until one may make way or ends, this long at most, and is
        /// closed when none may make way by then.
        std::chrono::milliseconds newSessionGrace{100};
    };

    static constexpr std::size_t kBodyLimit = 64 * 1024;
    /// The request line and header fields together at most; a longer header is answered 431.
    static constexpr std::size_t kHeaderLimit = 8 * 1024;

    HttpServer(boost::asio::io_context& io, RouteDispatcher& routes, CallerChecks callerChecks, Limits limits,
        FaultLog faultLog);
    ~HttpServer();

#ifdef _WIN32
    /// Binds 127.0.0.1 at the port (0: one chosen by the system) and listens; false and a
    /// description of the socket error on failure.
    bool listen(std::uint16_t port, std::string& error);
#else
    /// Creates the socket file at the path, readable and writable by this program's user only,
    /// and listens; false and a description of the error on failure. A socket file of this
    /// user that nobody listens on any more is replaced; anything else at the path is left
    /// as it is and the listen fails. So does a path through a folder that another user may
    /// change or that is a symbolic link (see SocketFile).
    bool listen(const std::string& path, std::string& error);
    /// Removes the socket file, when it is still the one this server created, and lets its
    /// folder go.
    void removeSocketFile();
    /// A path to the socket file through the folder this server holds open, for giving others
    /// access to it: it names this server's file even when the folder's own path has been
    /// made to name another since. Empty when not listening.
    std::string socketFileReach() const;
#endif
    /// Where it listens.
    Endpoint endpoint() const;
    /// Starts accepting connections (served once the run time runs).
    void start();
    /// Stops accepting; open connections end with the run time.
    void close();
    /// Sessions open now.
    std::size_t openSessions() const;

private:
    std::unique_ptr<HttpListener> m_listener;
#ifndef _WIN32
    SocketFile m_socketFile;
#endif
};

/// Runs the io context on this many worker threads (at least one). An exception that escapes
/// a handler is logged and the worker goes on serving.
std::vector<std::thread> startWorkers(boost::asio::io_context& io, unsigned count, HttpServer::FaultLog faultLog = {});

/// One worker per logical processor.
unsigned defaultWorkerCount();

}  // namespace veskar::service
