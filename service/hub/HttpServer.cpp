#include "service/hub/HttpServer.h"

#include "service/hub/RouteDispatcher.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/asio/socket_base.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <memory>
#include <optional>

namespace veskar {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, RouteDispatcher& routes, bool callerAllowed)
        : m_socket(std::move(socket))
        , m_routes(routes)
        , m_callerAllowed(callerAllowed)
    {
    }

    void readNext()
    {
        m_parser.emplace();
        m_parser->body_limit(HttpServer::kBodyLimit);
        http::async_read(m_socket, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

private:
    void onRead(beast::error_code ec)
    {
        HttpRequest request;
        bool keepAlive = true;
        if (ec) {
            // An oversized body is answered (the routes decide how; the start line and the
            // header fields are in by then); the rest of it is never read, so the connection
            // cannot carry another request.
            if (ec != http::error::body_limit) {
                shutdown();
                return;
            }
            request.bodyError
                = "body larger than " + std::to_string(HttpServer::kBodyLimit) + " bytes";
            keepAlive = false;
        }
        const auto& message = m_parser->get();
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        for (const auto& field : message) {
            request.headers.emplace_back(
                std::string(field.name_string()), std::string(field.value()));
        }
        if (!ec) {
            request.body = message.body();
        }
        request.callerAllowed = m_callerAllowed;
        const HttpResponse reply = m_routes.handle(request);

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
        http::async_write(m_socket, m_response,
            [self = shared_from_this()](beast::error_code writeError, std::size_t) {
                if (writeError || !self->m_response.keep_alive()) {
                    self->shutdown();
                    return;
                }
                self->readNext();
            });
    }

    void shutdown()
    {
        beast::error_code ignored;
        m_socket.shutdown(tcp::socket::shutdown_send, ignored);
        drain();
    }

    // Unread request bytes would make the system reset the connection and the client could
    // lose the reply, so what the client still sends is read and dropped until it closes.
    void drain()
    {
        m_socket.async_read_some(asio::buffer(m_discard),
            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) {
                    beast::error_code ignored;
                    self->m_socket.close(ignored);
                    return;
                }
                self->drain();
            });
    }

    tcp::socket m_socket;
    RouteDispatcher& m_routes;
    bool m_callerAllowed;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::response<http::string_body> m_response;
    std::array<char, 4096> m_discard {};
};

}  // namespace

HttpServer::HttpServer(asio::io_context& io, RouteDispatcher& routes, CallerCheck callerCheck)
    : m_io(io)
    , m_routes(routes)
    , m_callerCheck(std::move(callerCheck))
    , m_acceptor(io)
{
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
    accept();
}

void HttpServer::close()
{
    asio::post(m_io, [this] {
        beast::error_code ignored;
        m_acceptor.close(ignored);
    });
}

void HttpServer::accept()
{
    m_acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) {
            return;
        }
        if (!ec) {
            beast::error_code peerError;
            const tcp::endpoint peer = socket.remote_endpoint(peerError);
            const tcp::endpoint local = socket.local_endpoint(peerError);
            const bool allowed = !peerError && peer.address().is_loopback()
                && (!m_callerCheck || m_callerCheck(peer.port(), local.port()));
            std::make_shared<Session>(std::move(socket), m_routes, allowed)->readNext();
        }
        accept();
    });
}

std::vector<std::thread> startWorkers(asio::io_context& io, unsigned count)
{
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(count, 1u); ++i) {
        workers.emplace_back([&io] { io.run(); });
    }
    return workers;
}

unsigned defaultWorkerCount()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace veskar
