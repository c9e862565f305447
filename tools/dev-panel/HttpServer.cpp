/*
 * Serves HTTP on loopback ports with Boost.Beast and passes the requests to a DevPanel. A Listener
 * accepts sockets and starts a Session for each; the session reads a request, asks the panel for
 * the response, waits if told to, writes and then reads again or closes. Sessions and listeners
 * stay alive through the shared pointer held by their pending handler. HttpServer remembers the
 * port of each endpoint, so the panel can stop a listener and start it again at the same address.
 */
#include "HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <chrono>
#include <sstream>

namespace veskar::devpanel {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// 1048576 bytes. A longer body makes the read fail, and onRead() then closes the connection
// without an answer.
constexpr std::size_t kBodyLimit = 1 << 20;

// One connection. Each step starts the next asynchronous operation with a handler that owns a
// reference to the session; when a step starts none, as after close(), the session is destroyed.
// The panel is held by reference and must outlive it.
class Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket socket, DevPanel& panel, DevPanel::Role role, int index, std::function<void()> onStop)
        : m_stream(std::move(socket)), m_timer(m_stream.get_executor()), m_panel(panel), m_role(role), m_index(index),
          m_onStop(std::move(onStop))
    { }

    void start() { read(); }

private:
    void read()
    {
        // A Beast parser handles a single message, so each request gets a new one. m_buffer is
        // kept, because it may already hold the first bytes of the next request.
        m_parser.emplace();
        m_parser->body_limit(kBodyLimit);
        http::async_read(m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec)
    {
        if (ec)
            return close();
        const auto& message = m_parser->get();
        HttpRequest request;
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        for (const auto& field : message)
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        request.body = message.body();
        // Remembered here because finish() decides about the connection only after the answer has
        // gone out.
        m_keepAlive = message.keep_alive();

        const auto response = m_panel.handle(m_role, m_index, request);
        // Closing before anything is written lets the peer see a lost connection instead of an
        // HTTP error.
        if (response.dropConnection)
            return close();
        m_response = {};
        m_response.version(11);
        m_response.result(static_cast<unsigned>(response.status));
        // set() replaces a field of the same name, so of repeated headers only the last one is
        // sent.
        for (const auto& [name, value] : response.headers)
            m_response.set(name, value);
        m_response.body() = response.body;
        m_response.keep_alive(m_keepAlive);
        // Fills in the length of the payload, so it must follow the assignment of the body.
        m_response.prepare_payload();
        m_stallMs = response.stallMs;
        if (response.delayMs > 0) {
            m_timer.expires_after(std::chrono::milliseconds(response.delayMs));
            m_timer.async_wait([self = shared_from_this()](beast::error_code waitEc) {
                if (!waitEc)
                    self->write();
            });
        } else {
            write();
        }
    }

    void write()
    {
        if (m_stallMs > 0)
            return writeStalled();
        // The write refers to m_response until it completes, which is why the response is a member
        // and not a local.
        http::async_write(m_stream, m_response,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->finish(ec); });
    }

    // Sends the head and half of the body, then the rest after a pause: a peer that waits
    // only for the start of an answer is caught by this.
    void writeStalled()
    {
        std::ostringstream out;
        out << m_response;
        m_raw = out.str();
        const auto headEnd = m_raw.find("\r\n\r\n") + 4;
        // With a head of 100 bytes and a body of 21 the split is at 110, which leaves 11 bytes for
        // the second write. The head already announces the full length, so the peer knows that
        // more is due.
        const auto split = headEnd + (m_raw.size() - headEnd) / 2;
        asio::async_write(m_stream, asio::buffer(m_raw.data(), split),
            [self = shared_from_this(), split](beast::error_code ec, std::size_t) {
                if (ec)
                    return self->close();
                self->m_timer.expires_after(std::chrono::milliseconds(self->m_stallMs));
                self->m_timer.async_wait([self, split](beast::error_code waitEc) {
                    if (waitEc)
                        return self->close();
                    asio::async_write(self->m_stream,
                        asio::buffer(self->m_raw.data() + split, self->m_raw.size() - split),
                        [self](beast::error_code writeEc, std::size_t) { self->finish(writeEc); });
                });
            });
    }

    void finish(beast::error_code ec)
    {
        // Checked after the write, so the client that asked for the stop still gets its answer.
        if (m_panel.stopRequested() && m_onStop)
            m_onStop();
        if (ec || !m_keepAlive)
            return close();
        read();
    }

    void close()
    {
        // Errors are ignored because the peer may have closed its side already.
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        m_stream.socket().close(ignored);
    }

    beast::tcp_stream m_stream;
    // Serves both the delay before the answer and the stall within it; the two never overlap, as
    // the delay ends before writing begins.
    asio::steady_timer m_timer;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::response<http::string_body> m_response;
    DevPanel& m_panel;
    DevPanel::Role m_role;
    int m_index;
    std::function<void()> m_onStop;
    bool m_keepAlive = false;
    std::int64_t m_stallMs = 0;
    // Holds the serialized answer until both halves are written, since the asio buffers only point
    // into it.
    std::string m_raw;
};

}  // namespace

// One bound port for one panel endpoint. The constructor throws when opening or binding fails, so
// an existing object is already listening, but it accepts nothing until accept() is called.
class HttpServer::Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& io, DevPanel& panel, DevPanel::Role role, int index, unsigned short port,
        std::function<void()> onStop)
        : m_acceptor(io), m_panel(panel), m_role(role), m_index(index), m_onStop(std::move(onStop))
    {
        const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), port);
        m_acceptor.open(endpoint.protocol());
        // Must be set before bind(); it helps a restarted listener take its old port while earlier
        // connections are still winding down.
        m_acceptor.set_option(asio::socket_base::reuse_address(true));
        m_acceptor.bind(endpoint);
        m_acceptor.listen();
    }

    unsigned short port() const { return m_acceptor.local_endpoint().port(); }

    void accept()
    {
        m_acceptor.async_accept([self = shared_from_this()](beast::error_code ec, tcp::socket socket) {
            // The error that close() causes for the pending accept ends the loop here and releases
            // the handler's reference.
            if (ec)
                return;
            std::make_shared<Session>(std::move(socket), self->m_panel, self->m_role, self->m_index, self->m_onStop)
                ->start();
            self->accept();
        });
    }

    // Stops new connections only; sessions already running carry on.
    void close()
    {
        beast::error_code ignored;
        m_acceptor.close(ignored);
    }

private:
    tcp::acceptor m_acceptor;
    DevPanel& m_panel;
    DevPanel::Role m_role;
    int m_index;
    std::function<void()> m_onStop;
};

HttpServer::HttpServer(asio::io_context& io, DevPanel& panel) : m_io(io), m_panel(panel)
{
    // The panel stores a callback that holds this object, so the destructor has to clear it before
    // the object is gone.
    m_panel.setListenerSwitch(
        [this](DevPanel::Role role, int index, bool listening) { setListening(role, index, listening); });
}

HttpServer::~HttpServer()
{
    m_panel.setListenerSwitch(nullptr);
    close();
}

unsigned short HttpServer::listen(DevPanel::Role role, int index, unsigned short port)
{
    // m_onStop is read when the callback runs, so a stop handler set after listen() still takes
    // effect.
    auto listener = std::make_shared<Listener>(m_io, m_panel, role, index, port, [this] {
        if (m_onStop)
            m_onStop();
    });
    listener->accept();
    // Reached only once the port is bound, so a failed bind adds no slot. The actual port is
    // stored, even when 0 was requested.
    auto& slot = m_slots[{role, index}];
    slot.port = listener->port();
    slot.listener = std::move(listener);
    return slot.port;
}

// Does nothing for an endpoint that was never listened on or is already in the wanted state.
// Stopping keeps the slot with its port, which the later restart binds again.
void HttpServer::setListening(DevPanel::Role role, int index, bool listening)
{
    const auto it = m_slots.find({role, index});
    if (it == m_slots.end())
        return;
    if (!listening && it->second.listener) {
        it->second.listener->close();
        it->second.listener.reset();
    } else if (listening && !it->second.listener) {
        listen(role, index, it->second.port);
    }
}

void HttpServer::close()
{
    for (auto& [key, slot] : m_slots) {
        if (slot.listener)
            slot.listener->close();
        slot.listener.reset();
    }
}

}  // namespace veskar::devpanel
