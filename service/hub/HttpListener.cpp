#include "service/hub/HttpListener.h"

#include "service/hub/HttpSession.h"
#include "service/hub/SessionGate.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <utility>

#ifndef _WIN32
#include <cerrno>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace veskar::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Protocol = HttpListener::Protocol;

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

}  // namespace

HttpListener::HttpListener(asio::io_context& io, RouteDispatcher& routes, HttpServer::CallerChecks checks,
    HttpServer::Limits limits, HttpServer::FaultLog faultLog)
    : m_io(io), m_routes(routes), m_checks(std::move(checks)), m_limits(limits), m_faultLog(std::move(faultLog)),
      m_gate(std::make_shared<SessionGate>()), m_acceptor(asio::make_strand(io)), m_backoff(m_acceptor.get_executor())
{ }

HttpListener::~HttpListener()
{
    // Sessions may end after the listener; none may call back into it.
    m_gate->forget();
}

void HttpListener::start()
{
    const std::size_t cap = effectiveSessionCap(m_limits.maxSessions);
    m_gate->configure(SessionGate::Settings{cap, std::max<std::size_t>(std::min(m_limits.maxSessionsPerPeer, cap), 1),
        m_limits.newSessionGrace});
    asio::post(m_acceptor.get_executor(), [this] { acceptWhenRoom(); });
}

void HttpListener::close()
{
    m_gate->forget();
    asio::post(m_acceptor.get_executor(), [this] {
        beast::error_code ignored;
        m_acceptor.close(ignored);
        m_backoff.cancel();
    });
}

std::size_t HttpListener::openSessions() const
{
    return m_gate->openSessions();
}

// Runs on the acceptor's strand, like everything that touches the acceptor.
void HttpListener::acceptWhenRoom()
{
    if (!m_acceptor.is_open()) {
        return;
    }
    const bool room = m_gate->roomOr([this] { asio::post(m_acceptor.get_executor(), [this] { acceptWhenRoom(); }); });
    if (room) {
        accept();
    }
}

void HttpListener::accept()
{
    if (m_accepting) {
        return;
    }
    m_accepting = true;
#ifdef _WIN32
    m_acceptor.async_accept(asio::make_strand(m_io),
        [this](beast::error_code ec, Protocol::socket socket) { onAccept(ec, std::move(socket)); });
#else
    // Waits for a caller without taking it: by the time one comes, every session may be busy
    // answering, and the caller then waits in the backlog instead of being taken and closed.
    m_acceptor.async_wait(Protocol::acceptor::wait_read, [this](beast::error_code ec) { onCallerWaiting(ec); });
#endif
}

// A failed accept: a caller that went away is passed over, a system out of descriptors or
// buffers pauses accepting for a while.
void HttpListener::acceptFailed(beast::error_code ec)
{
    if (!outOfResources(ec)) {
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
}

#ifdef _WIN32

void HttpListener::onAccept(beast::error_code ec, Protocol::socket socket)
{
    m_accepting = false;
    if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) {
        return;
    }
    if (ec) {
        acceptFailed(ec);
        return;
    }
    m_starved = false;
    admitChecked(std::move(socket));
    takeWaitingCallers();
}

#else

void HttpListener::onCallerWaiting(beast::error_code ec)
{
    m_accepting = false;
    if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) {
        return;
    }
    if (!ec && m_gate->full()) {
        acceptWhenRoom();
        return;
    }
    int next = -1;
    if (!ec) {
        next = ::accept4(m_acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (next < 0) {
            ec.assign(errno, boost::system::system_category());
        }
    }
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
        acceptWhenRoom();
        return;
    }
    if (ec) {
        acceptFailed(ec);
        return;
    }
    m_starved = false;
    admitDescriptor(next);
    takeWaitingCallers();
}

#endif

void HttpListener::takeWaitingCallers()
{
    // Whoever else waits in the listen queue is taken at once, without a round through the
    // run time for each: a flood of refused callers then leaves the queue little time full.
    for (int taken = 0; taken < kAcceptBatch && !m_gate->full(); ++taken) {
#ifdef _WIN32
        Protocol::socket next(asio::make_strand(m_io));
        beast::error_code acceptError;
        m_acceptor.non_blocking(true, acceptError);
        if (!acceptError) {
            m_acceptor.accept(next, acceptError);
        }
        if (acceptError) {
            break;
        }
        admitChecked(std::move(next));
#else
        // Taken as a bare descriptor: a refused caller then costs the accept, the look at its
        // credentials and the close, and nothing of the run time.
        const int next = ::accept4(m_acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (next < 0) {
            break;
        }
        admitDescriptor(next);
#endif
    }
    acceptWhenRoom();
}

#ifdef _WIN32
void HttpListener::admitChecked(Protocol::socket socket)
{
    std::optional<HttpServer::Caller> caller = allowedCaller(socket.native_handle());
    if (!caller) {
        // A refused caller keeps nothing: no session, no descriptor.
        beast::error_code ignored;
        socket.close(ignored);
        return;
    }
    admit(std::move(socket), std::move(*caller));
}
#else
void HttpListener::admitDescriptor(int descriptor)
{
    std::optional<HttpServer::Caller> caller = allowedCaller(descriptor);
    if (!caller) {
        ::close(descriptor);
        return;
    }
    Protocol::socket socket(asio::make_strand(m_io));
    beast::error_code ec;
    socket.assign(Protocol(), descriptor, ec);
    if (ec) {
        ::close(descriptor);
        return;
    }
    admit(std::move(socket), std::move(*caller));
}
#endif

namespace {

// A newcomer that found every session of its user (or every place) taken by callers that have
// just come and not yet had their chance to send a request, or by sessions of its own process
// that came in less than the grace ago. Rather than being closed, it waits until one of them may
// make way or has ended, and at most until the grace has passed, when each of them may be
// ended.
struct HeldNewcomer : std::enable_shared_from_this<HeldNewcomer> {
    HeldNewcomer(std::shared_ptr<HttpSession> s, std::shared_ptr<SessionGate> g, std::chrono::milliseconds wait)
        : session(std::move(s)), timer(session->executor()), gate(std::move(g)), grace(wait)
    { }

    void start()
    {
        timer.expires_after(grace);
        timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->tryEnter(true);
            }
        });
        holdOrClose(false);
    }

    // Runs on the session's strand.
    void tryEnter(bool last)
    {
        if (done) {
            return;
        }
        if (session->enterGate()) {
            done = true;
            timer.cancel();
            gate->heldNewcomerGone(this);
            gate->wakeHeld();
            session->start();
            return;
        }
        holdOrClose(last);
    }

    void holdOrClose(bool last)
    {
        const auto retry = [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                asio::post(self->session->executor(), [self] { self->tryEnter(false); });
            }
        };
        if (last || !gate->hold(this, session->gateKey(), session->gatePid(), retry)) {
            done = true;
            timer.cancel();
            session->closeUnentered();
            gate->heldNewcomerGone(this);
        }
    }

    const std::shared_ptr<HttpSession> session;
    asio::steady_timer timer;
    const std::shared_ptr<SessionGate> gate;
    const std::chrono::milliseconds grace;
    bool done = false;
};

}  // namespace

void HttpListener::admit(Protocol::socket socket, HttpServer::Caller caller)
{
    const std::optional<HttpServer::Caller> known =
        m_checks.lookup ? std::optional<HttpServer::Caller>(std::move(caller)) : std::nullopt;
    auto session =
        std::make_shared<HttpSession>(std::move(socket), m_routes, m_limits, m_faultLog, m_gate, m_checks, known);
    if (session->enterGate()) {
        session->start();
        return;
    }
    auto held = std::make_shared<HeldNewcomer>(std::move(session), m_gate, m_limits.newSessionGrace);
    asio::dispatch(held->session->executor(), [held] { held->start(); });
}

// Runs where connections are accepted, before any session exists. The cheap checks come
// first: a caller of a user the API does not answer, or one that would only be closed for
// want of room, costs the look at its credentials and nothing more; the look at its program
// is made once, for a caller that is to be served.
std::optional<HttpServer::Caller> HttpListener::allowedCaller(HttpServer::NativeSocket socket) const
{
    if (!m_checks.lookup) {
        return HttpServer::Caller{};
    }
    std::optional<HttpServer::Caller> caller = m_checks.lookup(socket);
    if (!caller || (m_checks.user && !m_checks.user(caller->user)) || m_gate->turnsAway(caller->user, caller->pid) ||
        (m_checks.program && !m_checks.program(caller->pid))) {
        return std::nullopt;
    }
    return caller;
}

}  // namespace veskar::service
