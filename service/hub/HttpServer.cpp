#include "service/hub/HttpServer.h"

#include "service/hub/RouteDispatcher.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/socket_base.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace veskar::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// Counts the open sessions, in all and per user. At the cap the server stops accepting and
// leaves a call here that the next session to end makes, so waiting callers stay in the listen
// backlog meanwhile; the sessions waiting for a request are asked to make room.
struct SessionGate {
    std::mutex mutex;
    std::size_t open = 0;
    std::size_t cap = 1;
    std::size_t perPeerCap = 1;
    std::map<std::string, std::size_t> perPeer;
    std::function<void()> resume;
    /// The sessions waiting for a request, each by a call that asks it to end if it has waited
    /// long enough.
    std::map<const void*, std::function<void()>> waiting;

    // Whether one more session fits; if not, `later` runs once one has ended.
    bool roomOr(std::function<void()> later)
    {
        const std::lock_guard lock(mutex);
        if (open < cap) {
            resume = nullptr;
            return true;
        }
        resume = std::move(later);
        return false;
    }

    bool full()
    {
        const std::lock_guard lock(mutex);
        return open >= cap;
    }

    // Counts a session of the user in, unless the user holds its share already. Without a
    // user check (an empty user) only the total counts.
    bool enter(const std::string& peer)
    {
        const std::lock_guard lock(mutex);
        if (!peer.empty()) {
            std::size_t& held = perPeer[peer];
            if (held >= perPeerCap) {
                return false;
            }
            ++held;
        }
        ++open;
        return true;
    }

    void leave(const std::string& peer, const void* session)
    {
        std::function<void()> call;
        {
            const std::lock_guard lock(mutex);
            --open;
            if (!peer.empty() && --perPeer[peer] == 0) {
                perPeer.erase(peer);
            }
            waiting.erase(session);
            call = std::move(resume);
            resume = nullptr;
        }
        if (call) {
            call();
        }
    }

    void startWaiting(const void* session, std::function<void()> squeeze)
    {
        const std::lock_guard lock(mutex);
        waiting[session] = std::move(squeeze);
    }

    void stopWaiting(const void* session)
    {
        const std::lock_guard lock(mutex);
        waiting.erase(session);
    }

    // Asks every session waiting for a request to end if it has waited long enough.
    void squeeze()
    {
        std::vector<std::function<void()>> calls;
        {
            const std::lock_guard lock(mutex);
            for (const auto& [session, call] : waiting) {
                calls.push_back(call);
            }
        }
        for (const auto& call : calls) {
            call();
        }
    }

    void forget()
    {
        const std::lock_guard lock(mutex);
        resume = nullptr;
    }
};

namespace {

// Failures of accept that mean the system is out of descriptors or buffers: the pending
// caller stays in the backlog, so accepting again at once would fail again at full speed.
bool outOfResources(const beast::error_code& ec)
{
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
        ec == boost::system::errc::too_many_files_open_in_system;
}

std::size_t effectiveSessionCap(std::size_t configured)
{
#ifndef _WIN32
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // The other half stays for the listener, the cores' pipes and the caller check.
        configured = std::min<std::size_t>(configured, static_cast<std::size_t>(limit.rlim_cur / 2));
    }
#endif
    return std::max<std::size_t>(configured, 1);
}

class Session : public std::enable_shared_from_this<Session> {
public:
    // The session counts in the gate already (under `peer`); it counts out when it ends.
    Session(tcp::socket socket, RouteDispatcher& routes, const HttpServer::Limits& limits,
        const HttpServer::FaultLog& faultLog, std::shared_ptr<SessionGate> gate, const HttpServer::CallerChecks& checks,
        std::string peer)
        : m_stream(std::move(socket)), m_routes(routes), m_limits(limits), m_faultLog(faultLog),
          m_gate(std::move(gate)), m_checks(checks), m_peer(std::move(peer))
    { }

    ~Session() { m_gate->leave(m_peer, this); }

    // Begins on the session's own strand, where all its work runs: the program check first,
    // which may take a while, so it runs here rather than where connections are accepted.
    void start()
    {
        asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] {
            if (self->m_checks.program && !self->peerPasses(self->m_checks.program)) {
                self->close();
                return;
            }
            self->readNext();
        });
    }

private:
    bool peerPasses(const HttpServer::CallerCheck& check)
    {
        beast::error_code ec;
        const tcp::endpoint peer = m_stream.socket().remote_endpoint(ec);
        if (ec) {
            return false;
        }
        const tcp::endpoint local = m_stream.socket().local_endpoint(ec);
        return !ec && check(peer.port(), local.port());
    }

    // Whether the peer's user may still use the API; checked before every request.
    bool userStillAllowed()
    {
        if (!m_checks.user) {
            return true;
        }
        return peerPasses([this](std::uint16_t peer, std::uint16_t local) {
            const std::optional<std::string> user = m_checks.user(peer, local);
            return user && *user == m_peer;
        });
    }

    void close()
    {
        beast::error_code ignored;
        m_stream.socket().close(ignored);
    }

    void readNext()
    {
        m_parser.emplace();
        m_parser->body_limit(HttpServer::kBodyLimit);
        m_stream.expires_after(m_limits.headerTimeout);
        m_waitingSince = std::chrono::steady_clock::now();
        m_gate->startWaiting(this, [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                asio::post(self->m_stream.get_executor(), [self] { self->endIfIdle(); });
            }
        });
        http::async_read_header(m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHeader(ec); });
    }

    // Every session is taken and callers wait: one that has waited long enough for a request
    // makes room.
    void endIfIdle()
    {
        if (m_waitingSince && std::chrono::steady_clock::now() - *m_waitingSince >= m_limits.idleWhenFull) {
            close();
        }
    }

    void onHeader(beast::error_code ec)
    {
        m_waitingSince.reset();
        m_gate->stopWaiting(this);
        if (ec) {
            onRead(ec);
            return;
        }
        m_stream.expires_after(m_limits.bodyTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code readError, std::size_t) { self->onRead(readError); });
    }

    void onRead(beast::error_code ec)
    {
        HttpRequest request;
        bool keepAlive = true;
        if (ec) {
            // An oversized body is answered (the routes decide how; the start line and the
            // header fields are in by then); the rest of it is never read, so the connection
            // cannot carry another request. Anything else (a deadline, a closed or broken
            // connection) is not answered.
            if (ec != http::error::body_limit) {
                shutdown();
                return;
            }
            request.bodyError = "body larger than " + std::to_string(HttpServer::kBodyLimit) + " bytes";
            keepAlive = false;
        }
        const auto& message = m_parser->get();
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        for (const auto& field : message) {
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        if (!ec) {
            request.body = message.body();
        }
        // The connection may have passed to another user since it was accepted.
        if (!userStillAllowed()) {
            close();
            return;
        }
        const HttpResponse reply = answer(request, keepAlive);

        m_response = {};
        m_response.version(message.version());
        m_response.result(static_cast<unsigned>(reply.status));
        if (!reply.contentType.empty()) {
            m_response.set(http::field::content_type, reply.contentType);
        }
        m_response.keep_alive(keepAlive && message.keep_alive());
        m_response.body() = reply.body;
        m_response.prepare_payload();
        if (message.method() == http::verb::head) {
            m_response.body().clear();
        }
        m_stream.expires_after(m_limits.bodyTimeout);
        http::async_write(m_stream, m_response, [self = shared_from_this()](beast::error_code writeError, std::size_t) {
            if (writeError || !self->m_response.keep_alive()) {
                self->shutdown();
                return;
            }
            self->readNext();
        });
    }

    // The routes' reply. A request that fails inside is logged and answered 500, and ends its
    // connection only: the other sessions and the core go on.
    HttpResponse answer(const HttpRequest& request, bool& keepAlive)
    {
        std::string fault;
        try {
            return m_routes.handle(request);
        } catch (const std::exception& e) {
            fault = e.what();
        } catch (...) {
            fault = "unknown exception";
        }
        keepAlive = false;
        if (m_faultLog) {
            m_faultLog("Internal error answering a " + request.method + " request: " + fault);
        }
        return HttpResponse{500, RouteDispatcher::kTextPlain, "Internal Server Error"};
    }

    void shutdown()
    {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.expires_after(m_limits.bodyTimeout);
        drain();
    }

    // Unread request bytes would make the system reset the connection and the client could
    // lose the reply, so what the client still sends is read and dropped until it closes (or
    // the deadline passes).
    void drain()
    {
        m_stream.async_read_some(asio::buffer(m_discard),
            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) {
                    beast::error_code ignored;
                    self->m_stream.socket().close(ignored);
                    return;
                }
                self->drain();
            });
    }

    beast::tcp_stream m_stream;
    RouteDispatcher& m_routes;
    const HttpServer::Limits m_limits;
    const HttpServer::FaultLog m_faultLog;
    const std::shared_ptr<SessionGate> m_gate;
    const HttpServer::CallerChecks m_checks;
    const std::string m_peer;
    /// Since when the session waits for a request, while it does.
    std::optional<std::chrono::steady_clock::time_point> m_waitingSince;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::response<http::string_body> m_response;
    std::array<char, 4096> m_discard{};
};

}  // namespace

HttpServer::HttpServer(asio::io_context& io, RouteDispatcher& routes, CallerChecks callerChecks, Limits limits,
    FaultLog faultLog)
    : m_io(io), m_routes(routes), m_checks(std::move(callerChecks)), m_limits(limits), m_faultLog(std::move(faultLog)),
      m_gate(std::make_shared<SessionGate>()), m_acceptor(asio::make_strand(io)), m_backoff(m_acceptor.get_executor()),
      m_squeeze(m_acceptor.get_executor())
{ }

HttpServer::~HttpServer()
{
    // Sessions may end after the server; none may call back into it.
    m_gate->forget();
}

bool HttpServer::listen(std::uint16_t port, std::string& error)
{
    const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    beast::error_code ec;
    m_acceptor.open(endpoint.protocol(), ec);
#ifndef _WIN32
    // On Windows this option would let another program take the port over.
    if (!ec) {
        m_acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    }
#endif
    if (!ec) {
        m_acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        m_acceptor.listen(128, ec);
    }
    if (ec) {
        error = ec.message();
        beast::error_code ignored;
        m_acceptor.close(ignored);
        return false;
    }
    return true;
}

std::uint16_t HttpServer::port() const
{
    beast::error_code ec;
    return m_acceptor.local_endpoint(ec).port();
}

void HttpServer::start()
{
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->cap = effectiveSessionCap(m_limits.maxSessions);
        m_gate->perPeerCap = std::max<std::size_t>(std::min(m_limits.maxSessionsPerPeer, m_gate->cap), 1);
    }
    asio::post(m_acceptor.get_executor(), [this] { acceptWhenRoom(); });
}

void HttpServer::close()
{
    m_gate->forget();
    asio::post(m_acceptor.get_executor(), [this] {
        beast::error_code ignored;
        m_acceptor.close(ignored);
        m_backoff.cancel();
        m_squeeze.cancel();
    });
}

// Runs on the acceptor's strand, like everything that touches the acceptor.
void HttpServer::acceptWhenRoom()
{
    if (!m_acceptor.is_open()) {
        return;
    }
    const bool room = m_gate->roomOr([this] { asio::post(m_acceptor.get_executor(), [this] { acceptWhenRoom(); }); });
    if (room) {
        accept();
        return;
    }
    // Callers wait while sessions sit idle: those that waited long enough end, and the rest
    // are looked at again shortly.
    m_gate->squeeze();
    m_squeeze.expires_after(m_limits.idleWhenFull);
    m_squeeze.async_wait([this](beast::error_code ec) {
        if (!ec) {
            acceptWhenRoom();
        }
    });
}

void HttpServer::accept()
{
    if (m_accepting) {
        return;
    }
    m_accepting = true;
    m_acceptor.async_accept(asio::make_strand(m_io),
        [this](beast::error_code ec, tcp::socket socket) { onAccept(ec, std::move(socket)); });
}

void HttpServer::onAccept(beast::error_code ec, tcp::socket socket)
{
    m_accepting = false;
    if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) {
        return;
    }
    if (ec) {
        if (!outOfResources(ec)) {
            // A caller that went away before it was accepted.
            acceptWhenRoom();
            return;
        }
        if (!m_starved && m_faultLog) {
            m_faultLog("Accepting connections paused: " + ec.message());
        }
        m_starved = true;
        m_backoff.expires_after(m_limits.acceptBackoff);
        m_backoff.async_wait([this](beast::error_code waitError) {
            if (!waitError) {
                acceptWhenRoom();
            }
        });
        return;
    }
    m_starved = false;
    admit(std::move(socket));
    // Whoever else waits in the listen queue is taken at once, without a round through the
    // run time for each: a flood of refused callers then leaves the queue little time full.
    for (int taken = 0; taken < kAcceptBatch && !m_gate->full(); ++taken) {
        tcp::socket next(asio::make_strand(m_io));
        beast::error_code acceptError;
        m_acceptor.non_blocking(true, acceptError);
        if (!acceptError) {
            m_acceptor.accept(next, acceptError);
        }
        if (acceptError) {
            break;
        }
        admit(std::move(next));
    }
    acceptWhenRoom();
}

void HttpServer::admit(tcp::socket socket)
{
    const std::optional<std::string> user = allowedUser(socket);
    if (user && m_gate->enter(*user)) {
        std::make_shared<Session>(std::move(socket), m_routes, m_limits, m_faultLog, m_gate, m_checks, *user)->start();
    } else {
        // A refused caller, or one more of a user holding its share, keeps nothing: no
        // session, no descriptor.
        beast::error_code ignored;
        socket.close(ignored);
    }
}

std::optional<std::string> HttpServer::allowedUser(tcp::socket& socket) const
{
    beast::error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec) {
        return std::nullopt;
    }
    const tcp::endpoint local = socket.local_endpoint(ec);
    if (ec || !peer.address().is_loopback()) {
        return std::nullopt;
    }
    return m_checks.user ? m_checks.user(peer.port(), local.port()) : std::optional<std::string>(std::string());
}

std::vector<std::thread> startWorkers(asio::io_context& io, unsigned count, HttpServer::FaultLog faultLog)
{
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(count, 1u); ++i) {
        workers.emplace_back([&io, faultLog] {
            // A fault that escapes one handler ends that handler only; this worker goes on
            // running the others.
            for (;;) {
                std::string fault;
                try {
                    io.run();
                    return;
                } catch (const std::exception& e) {
                    fault = e.what();
                } catch (...) {
                    fault = "unknown exception";
                }
                if (faultLog) {
                    faultLog("Internal error: " + fault);
                }
            }
        });
    }
    return workers;
}

unsigned defaultWorkerCount()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace veskar::service
