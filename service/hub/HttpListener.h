#pragma once

#include "service/hub/HttpServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <memory>
#include <optional>

namespace veskar::service {

class RouteDispatcher;
class SessionGate;

/// The accept loop: takes callers from the listen queue while the session gate has room for
/// one, closes at once a caller that fails the caller check (or that the gate would only turn
/// away), and hands the others to a session; a newcomer the gate cannot let in yet is held until
/// a session may make way for it, or closed at its grace's end. Callers wait in the backlog
/// while no newcomer could come in. Everything that touches the acceptor runs on its strand.
class HttpListener {
public:
    using Protocol = HttpServer::Protocol;

    HttpListener(boost::asio::io_context& io, RouteDispatcher& routes, HttpServer::CallerChecks checks,
        HttpServer::Limits limits, HttpServer::FaultLog faultLog);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    /// The socket the server binds and listens on.
    Protocol::acceptor& acceptor() { return m_acceptor; }
    /// Starts accepting connections (served once the run time runs).
    void start();
    /// Stops accepting; open connections end with the run time.
    void close();
    /// Sessions open now.
    std::size_t openSessions() const;

private:
    void acceptWhenRoom();
    void accept();
#ifdef _WIN32
    void onAccept(boost::system::error_code ec, Protocol::socket socket);
#else
    /// A caller waits in the listen queue (or the wait failed).
    void onCallerWaiting(boost::system::error_code ec);
#endif
    void acceptFailed(boost::system::error_code ec);
    /// Takes the callers still waiting in the listen queue while there is room.
    void takeWaitingCallers();
    /// Serves an accepted connection of a caller that passed the checks.
    void admit(Protocol::socket socket, HttpServer::Caller caller);
    /// Connections taken from the listen queue at most after one accept, before the run time
    /// gets its turn again. Refusing one costs a few system calls, so a flood of refused
    /// callers is taken in long runs and the application's connection behind it soon.
    static constexpr int kAcceptBatch = 1024;
#ifdef _WIN32
    /// Serves an accepted connection, or closes it when its caller is refused.
    void admitChecked(Protocol::socket socket);
#else
    /// Serves a connection not yet handed to the run time, or closes it when its caller is
    /// refused; a refused caller never gets a socket object.
    void admitDescriptor(int descriptor);
#endif
    /// The peer when it may use the API (an empty caller without checks), else nothing.
    std::optional<HttpServer::Caller> allowedCaller(HttpServer::NativeSocket socket) const;

    boost::asio::io_context& m_io;
    RouteDispatcher& m_routes;
    const HttpServer::CallerChecks m_checks;
    const HttpServer::Limits m_limits;
    const HttpServer::FaultLog m_faultLog;
    const std::shared_ptr<SessionGate> m_gate;
    Protocol::acceptor m_acceptor;
    boost::asio::steady_timer m_backoff;
    /// Whether an accept is under way (at most one is).
    bool m_accepting = false;
    /// Whether the current run of failed accepts has been logged (one line per run).
    bool m_starved = false;
};

}  // namespace veskar::service
