#pragma once

#include "service/hub/CallerStream.h"
#include "service/hub/HttpExchange.h"
#include "service/hub/HttpServer.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace veskar::service {

class RouteDispatcher;
class SessionGate;

/// One connection: HTTP/1.1 requests read within the header and body limits and deadlines,
/// each handed to the route dispatcher, the caller checked again before each. The session counts
/// in the gate (under the caller's user) once it has entered it, and counts out when it ends;
/// while it waits for its client, a newcomer the gate lets in may end it. All its work runs on
/// its own strand.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    using Executor = HttpServer::Protocol::socket::executor_type;

    /// Without caller checks there is no caller.
    HttpSession(HttpServer::Protocol::socket socket, RouteDispatcher& routes, const HttpServer::Limits& limits,
        const HttpServer::FaultLog& faultLog, std::shared_ptr<SessionGate> gate, const HttpServer::CallerChecks& checks,
        std::optional<HttpServer::Caller> caller);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    /// Counts the session in, waiting for its client from now on; false when there is no place
    /// for it (nothing counted then).
    bool enterGate();

    /// Closes a session that never entered the gate.
    void closeUnentered();

    Executor executor();

    /// The user the session counts under in the gate (empty without caller checks).
    const std::string& gateKey() const;

    /// The process the session counts under in the gate (0 without caller checks).
    std::uint32_t gatePid() const;

    /// Begins on the session's own strand, where all its work runs.
    void start();

private:
    bool callerStillAllowed();
    void expiresAfter(std::chrono::milliseconds duration);
    void close();
    std::function<void()> endForNewcomer();
    void readNext();
    void readHeader();
    void receiveHeader();
    void onHeaderBytes(boost::beast::error_code ec, std::size_t received);
    void parseHeader();
    void refuseHeader();
    void onHeader(boost::beast::error_code ec);
    void onRead(boost::beast::error_code ec);
    HttpResponse answer(const HttpRequest& request, bool& keepAlive);
    void shutdown();
    void drain();

    CallerStream m_stream;
    boost::asio::steady_timer m_deadline;
    unsigned m_deadlineRound = 0;
    RouteDispatcher& m_routes;
    const HttpServer::Limits m_limits;
    const HttpServer::FaultLog m_faultLog;
    const std::shared_ptr<SessionGate> m_gate;
    const HttpServer::CallerChecks m_checks;
    const std::optional<HttpServer::Caller> m_caller;
    /// Whether the session counts in the gate.
    bool m_entered = false;
    /// Whether the session waits for its client (counted as such in the gate from the start).
    bool m_waiting = true;
    /// Whether the client has sent bytes of the request being read.
    bool m_heard = false;
    /// Whether a request of this session has been answered.
    bool m_answered = false;
    /// Header bytes the parser has taken for the request being read.
    std::size_t m_headerBytes = 0;
    boost::beast::flat_buffer m_buffer;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> m_parser;
    boost::beast::http::response<boost::beast::http::string_body> m_response;
    std::array<char, 4096> m_discard{};
};

}  // namespace veskar::service
