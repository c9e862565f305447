#include "service/hub/HttpSession.h"

#include "service/hub/RouteDispatcher.h"
#include "service/hub/SessionGate.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <utility>

namespace veskar::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;

namespace {

// What a session holds of a request not yet parsed at most: room for a whole header and a
// few reads of the body behind it.
constexpr std::size_t kReadBufferLimit = 2 * HttpServer::kHeaderLimit;
// Bytes asked of the socket at once while a header is read.
constexpr std::size_t kReadChunk = 4096;

}  // namespace

HttpSession::HttpSession(HttpServer::Protocol::socket socket, RouteDispatcher& routes, const HttpServer::Limits& limits,
    const HttpServer::FaultLog& faultLog, std::shared_ptr<SessionGate> gate, const HttpServer::CallerChecks& checks,
    std::optional<HttpServer::Caller> caller)
    : m_stream(std::move(socket)), m_deadline(m_stream.get_executor()), m_routes(routes), m_limits(limits),
      m_faultLog(faultLog), m_gate(std::move(gate)), m_checks(checks), m_caller(std::move(caller)),
      m_buffer(kReadBufferLimit)
{
#ifndef _WIN32
    if (m_caller) {
        m_stream.expectWriter(m_caller->pid, m_caller->user);
    }
#endif
}

HttpSession::~HttpSession()
{
    if (m_entered) {
        m_gate->leave(gateKey(), this);
    }
}

bool HttpSession::enterGate()
{
    m_entered = m_gate->enter(gateKey(), gatePid(), this, endForNewcomer());
    return m_entered;
}

void HttpSession::closeUnentered()
{
    close();
}

HttpSession::Executor HttpSession::executor()
{
    return m_stream.get_executor();
}

const std::string& HttpSession::gateKey() const
{
    static const std::string none;
    return m_caller ? m_caller->user : none;
}

std::uint32_t HttpSession::gatePid() const
{
    return m_caller ? m_caller->pid : 0;
}

void HttpSession::start()
{
    asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->readNext(); });
}

// Whether the caller may still use the API; checked before every request.
bool HttpSession::callerStillAllowed()
{
    if (!m_caller) {
        return true;
    }
    if (m_checks.user && !m_checks.user(m_caller->user)) {
        return false;
    }
#ifdef _WIN32
    // The table's owner of the connection now.
    const std::optional<HttpServer::Caller> now = m_checks.lookup(m_stream.socket().native_handle());
    return now && *now == *m_caller;
#else
    // Every byte of the connection so far was written by the process that was checked.
    return !m_stream.otherWriterSeen();
#endif
}

// A deadline for what the session does next; when it passes, the connection is closed and
// the pending read or write ends with an error.
void HttpSession::expiresAfter(std::chrono::milliseconds duration)
{
    const unsigned round = ++m_deadlineRound;
    m_deadline.expires_after(duration);
    m_deadline.async_wait([weak = weak_from_this(), round](beast::error_code ec) {
        const auto self = weak.lock();
        if (!ec && self && self->m_deadlineRound == round) {
            self->close();
        }
    });
}

void HttpSession::close()
{
    beast::error_code ignored;
    m_stream.socket().close(ignored);
}

// What a newcomer calls to end the session while it waits for its client.
std::function<void()> HttpSession::endForNewcomer()
{
    return [weak = weak_from_this()] {
        if (const auto self = weak.lock()) {
            // A request that has come in whole meanwhile is answered all the same.
            asio::post(self->m_stream.get_executor(), [self] {
                if (self->m_waiting) {
                    self->close();
                }
            });
        }
    };
}

void HttpSession::readNext()
{
    m_parser.emplace();
    m_parser->body_limit(HttpServer::kBodyLimit);
    expiresAfter(m_limits.headerTimeout);
    m_waiting = true;
    m_heard = m_answered;
    // The first request is waited for since the gate let the session in (a newcomer may
    // have ended it since; it is not to count as waiting again).
    if (m_answered) {
        m_gate->startWaiting(this, gateKey(), gatePid(), m_heard, endForNewcomer());
    }
    m_headerBytes = 0;
    readHeader();
}

// The header is read piece by piece and its bytes counted here: the parser's own limit
// applies to what one call hands it, so a header of many short fields, each complete when
// it arrives, would never reach it.
void HttpSession::readHeader()
{
    if (m_buffer.size() > 0) {
        parseHeader();
        return;
    }
    receiveHeader();
}

void HttpSession::receiveHeader()
{
    const std::size_t room = std::min<std::size_t>(kReadChunk, m_buffer.max_size() - m_buffer.size());
    if (room == 0) {
        refuseHeader();
        return;
    }
    m_stream.async_read_some(m_buffer.prepare(room),
        [self = shared_from_this()](beast::error_code ec, std::size_t received) { self->onHeaderBytes(ec, received); });
}

void HttpSession::onHeaderBytes(beast::error_code ec, std::size_t received)
{
    m_buffer.commit(received);
    if (ec) {
        onHeader(ec);
        return;
    }
    parseHeader();
}

void HttpSession::parseHeader()
{
    beast::error_code ec;
    const std::size_t used = m_parser->put(m_buffer.data(), ec);
    m_buffer.consume(used);
    m_headerBytes += used;
    const bool done = !ec && m_parser->is_header_done();
    // Until the header is done, every byte still waiting in the buffer belongs to it.
    const std::size_t pending = done ? 0 : m_buffer.size();
    if (ec == http::error::header_limit || m_headerBytes + pending > HttpServer::kHeaderLimit) {
        refuseHeader();
        return;
    }
    if (done) {
        onHeader({});
        return;
    }
    if (ec && ec != http::error::need_more) {
        onHeader(ec);
        return;
    }
    // A client whose header comes whole at once is no trickler.
    if (!m_heard) {
        m_heard = true;
        m_gate->heardFrom(this);
    }
    receiveHeader();
}

// Answers 431 and ends the connection; what the client still sends is dropped unread.
void HttpSession::refuseHeader()
{
    m_waiting = false;
    m_gate->stopWaiting(this);
    m_response = {};
    m_response.version(11);
    m_response.result(http::status::request_header_fields_too_large);
    m_response.set(http::field::content_type, RouteDispatcher::kTextPlain);
    m_response.keep_alive(false);
    m_response.body() = "Request header fields too large";
    m_response.prepare_payload();
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    m_parser.reset();
    expiresAfter(m_limits.bodyTimeout);
    http::async_write(m_stream, m_response,
        [self = shared_from_this()](beast::error_code, std::size_t) { self->shutdown(); });
}

// The body may still be made to end for a newcomer: a client that trickles it holds its
// place only until someone needs it, and for the body deadline at most.
void HttpSession::onHeader(beast::error_code ec)
{
    if (ec) {
        onRead(ec);
        return;
    }
    if (m_parser->is_done()) {
        onRead({});
        return;
    }
    // A client that has sent its whole header has had its chance; one that trickles the body
    // is ended for a newcomer before a caller that has just come.
    if (!m_heard) {
        m_heard = true;
        m_gate->heardFrom(this);
    }
    expiresAfter(m_limits.bodyTimeout);
    http::async_read(m_stream, m_buffer, *m_parser,
        [self = shared_from_this()](beast::error_code readError, std::size_t) { self->onRead(readError); });
}

void HttpSession::onRead(beast::error_code ec)
{
    // An oversized body is answered (the routes decide how; the start line and the header
    // fields are in by then); the rest of it is never read, so the connection cannot carry
    // another request. Anything else (a deadline, a closed or broken connection) is not
    // answered: the session only winds down, and a newcomer may take its place at once
    // rather than find it taken until then.
    if (ec && ec != http::error::body_limit) {
        if (!m_heard) {
            m_heard = true;
            m_gate->heardFrom(this);
        }
        shutdown();
        return;
    }
    m_waiting = false;
    m_gate->stopWaiting(this);
    HttpRequest request;
    bool keepAlive = true;
    if (ec) {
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
    // The connection may have passed to another process since it was accepted.
    if (!callerStillAllowed()) {
        close();
        return;
    }
    if (m_caller) {
        request.caller = RequestCaller{m_caller->user, m_caller->group};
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
    expiresAfter(m_limits.bodyTimeout);
    http::async_write(m_stream, m_response, [self = shared_from_this()](beast::error_code writeError, std::size_t) {
        if (writeError || !self->m_response.keep_alive()) {
            self->shutdown();
            return;
        }
        self->m_answered = true;
        self->readNext();
    });
}

// The routes' reply. A request that fails inside is logged and answered 500, and ends its
// connection only: the other sessions and the core go on.
HttpResponse HttpSession::answer(const HttpRequest& request, bool& keepAlive)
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

void HttpSession::shutdown()
{
    beast::error_code ignored;
    m_stream.socket().shutdown(HttpServer::Protocol::socket::shutdown_send, ignored);
    expiresAfter(m_limits.bodyTimeout);
    drain();
}

// Unread request bytes would make the system reset the connection and the client could
// lose the reply, so what the client still sends is read and dropped until it closes (or
// the deadline passes).
void HttpSession::drain()
{
    m_stream.async_read_some(asio::buffer(m_discard), [self = shared_from_this()](beast::error_code ec, std::size_t) {
        if (ec) {
            beast::error_code ignored;
            self->m_stream.socket().close(ignored);
            return;
        }
        self->drain();
    });
}

}  // namespace veskar::service
