#include "MixedListener.h"

#include "AsciiText.h"
#include "ConnectionRegistry.h"
#include "CoreLog.h"
#include "CoreModel.h"
#include "Dialer.h"
#include "HttpUrl.h"

#include <array>
#include <optional>

namespace veskar::standin {
namespace {

using asio::use_awaitable;

constexpr std::size_t kMaxHead = 64 * 1024;

struct Session {
    Session(tcp::socket socket, const asio::any_io_executor& executor)
        : client(std::move(socket))
        , dialer(executor)
    {
    }
    tcp::socket client;
    Dialer dialer;

    void closeBoth()
    {
        boost::system::error_code ignored;
        client.close(ignored);
        dialer.abort();
    }
};

enum class Entry { Socks5, Http, HttpConnect };

struct Destination {
    std::string host;
    std::uint16_t port = 0;
};

bool isAddress(const std::string& host)
{
    boost::system::error_code error;
    asio::ip::make_address(host, error);
    return !error;
}

asio::awaitable<void> fill(tcp::socket& socket, std::string& buffer, std::size_t size)
{
    while (buffer.size() < size)
        co_await asio::async_read(socket, asio::dynamic_buffer(buffer), asio::transfer_at_least(1), use_awaitable);
}

std::string httpAnswer(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::vector<std::uint8_t> socksReply(std::uint8_t code)
{
    return {5, code, 0, 1, 0, 0, 0, 0, 0, 0};
}

std::optional<Destination> parseHostPort(const std::string& text)
{
    Destination destination;
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':')
            return std::nullopt;
        destination.host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        auto colon = text.rfind(':');
        if (colon == std::string::npos)
            return std::nullopt;
        destination.host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    auto port = parsePort(portText);
    if (destination.host.empty() || !port)
        return std::nullopt;
    destination.port = *port;
    return destination;
}

// Rewrites a proxy request head for the origin server: origin-form target, no proxy headers,
// and one request per connection.
std::string originHead(const std::string& method, const HttpUrl& url, const std::string& version,
    const std::string& head)
{
    std::string out = method + " " + url.path + " " + version + "\r\n";
    bool hasHost = false;
    std::size_t lineStart = head.find("\r\n") + 2;
    while (lineStart < head.size()) {
        auto lineEnd = head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos || lineEnd == lineStart)
            break;
        std::string line = head.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        auto colon = line.find(':');
        std::string name = lower(line.substr(0, colon));
        if (name == "proxy-connection" || name == "proxy-authorization" || name == "connection"
            || name == "keep-alive")
            continue;
        hasHost = hasHost || name == "host";
        out += line + "\r\n";
    }
    if (!hasHost)
        out += "Host: " + url.host + (url.port == 80 ? "" : ":" + std::to_string(url.port)) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out;
}

// Tells the client that its connection cannot be made, in its own protocol.
asio::awaitable<void> refuseClient(tcp::socket& client, Entry kind, std::uint8_t socksCode, std::string status,
    std::string why)
{
    if (kind == Entry::Socks5) {
        auto reply = socksReply(socksCode);
        co_await asio::async_write(client, asio::buffer(reply), use_awaitable);
    } else {
        co_await asio::async_write(client, asio::buffer(httpAnswer(status, why + "\n")), use_awaitable);
    }
}

struct Join {
    explicit Join(const asio::any_io_executor& executor)
        : timer(executor, asio::steady_timer::time_point::max())
    {
    }
    asio::steady_timer timer;
    bool done = false;
};

// Copies one direction until its end; an orderly end is passed on as a half close, an error
// closes both sides.
asio::awaitable<void> pump(std::shared_ptr<Session> session, bool upload,
    std::shared_ptr<ConnectionEntry> entry, ConnectionRegistry& connections)
{
    tcp::socket& from = upload ? session->client : session->dialer.socket();
    tcp::socket& to = upload ? session->dialer.socket() : session->client;
    std::array<char, 16384> data;
    boost::system::error_code error;
    for (;;) {
        std::size_t n = co_await from.async_read_some(asio::buffer(data), asio::redirect_error(use_awaitable, error));
        if (error)
            break;
        co_await asio::async_write(to, asio::buffer(data.data(), n), asio::redirect_error(use_awaitable, error));
        if (error)
            break;
        if (upload)
            connections.countUpload(*entry, n);
        else
            connections.countDownload(*entry, n);
    }
    boost::system::error_code ignored;
    if (error == asio::error::eof)
        to.shutdown(tcp::socket::shutdown_send, ignored);
    else
        session->closeBoth();
}

}  // namespace

MixedListener::MixedListener(const asio::any_io_executor& executor, CoreModel& model,
    ConnectionRegistry& connections, CoreLog& log)
    : m_executor(executor)
    , m_model(model)
    , m_connections(connections)
    , m_log(log)
{
}

MixedListener::~MixedListener() { stop(); }

std::shared_ptr<tcp::acceptor> MixedListener::bind(const tcp::endpoint& endpoint, boost::system::error_code& error)
{
    auto acceptor = std::make_shared<tcp::acceptor>(m_executor);
    acceptor->open(endpoint.protocol(), error);
    if (!error)
        acceptor->set_option(tcp::acceptor::reuse_address(true), error);
    if (!error)
        acceptor->bind(endpoint, error);
    if (!error)
        acceptor->listen(asio::socket_base::max_listen_connections, error);
    return error ? nullptr : acceptor;
}

std::string MixedListener::start()
{
    const auto& settings = m_model.config().settings;
    if (settings.mixedPort == 0) {
        // Port 0 turns the listener off; it is never a port for the system to choose.
        stop();
        m_log.info("mixed port is off");
        return {};
    }
    auto address = asio::ip::make_address(settings.allowLan ? "0.0.0.0" : "127.0.0.1");
    tcp::endpoint endpoint(address, static_cast<std::uint16_t>(settings.mixedPort));
    if (m_acceptor && m_endpoint == endpoint)
        return {};
    boost::system::error_code error;
    auto acceptor = bind(endpoint, error);
    if (!acceptor && m_acceptor && m_endpoint.port() == endpoint.port()) {
        // The same port on another address: the old binding must go first. When the new one
        // still fails, the old one comes back.
        auto previous = m_endpoint;
        closeAcceptor();
        acceptor = bind(endpoint, error);
        if (!acceptor) {
            boost::system::error_code ignored;
            if (auto restored = bind(previous, ignored))
                serveOn(restored, previous);
        }
    }
    if (!acceptor)
        return "cannot open the mixed port " + address.to_string() + ":" + std::to_string(settings.mixedPort)
            + ": " + error.message();
    closeAcceptor();
    serveOn(acceptor, endpoint);
    m_log.info("mixed port listening on " + address.to_string() + ":" + std::to_string(m_endpoint.port()));
    return {};
}

void MixedListener::serveOn(std::shared_ptr<tcp::acceptor> acceptor, const tcp::endpoint& endpoint)
{
    m_acceptor = acceptor;
    m_endpoint = endpoint;
    asio::co_spawn(m_executor, acceptLoop(std::move(acceptor)), asio::detached);
}

void MixedListener::closeAcceptor()
{
    if (!m_acceptor)
        return;
    boost::system::error_code ignored;
    m_acceptor->close(ignored);
    m_acceptor.reset();
}

void MixedListener::stop()
{
    if (!m_acceptor)
        return;
    closeAcceptor();
    m_log.info("mixed port " + std::to_string(m_endpoint.port()) + " closed");
    m_endpoint = {};
}

asio::awaitable<void> MixedListener::acceptLoop(std::shared_ptr<tcp::acceptor> acceptor)
{
    for (;;) {
        boost::system::error_code error;
        tcp::socket socket = co_await acceptor->async_accept(asio::redirect_error(use_awaitable, error));
        if (!acceptor->is_open())
            co_return;
        if (error) {
            m_log.warning("mixed port: accept failed: " + error.message());
            continue;
        }
        asio::co_spawn(m_executor, serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> MixedListener::serve(tcp::socket socket)
{
    auto session = std::make_shared<Session>(std::move(socket), m_executor);
    tcp::socket& client = session->client;
    std::string source = "?";
    std::string sourceIp;
    std::string sourcePort;
    std::shared_ptr<ConnectionEntry> registered;
    try {
        auto remote = client.remote_endpoint();
        sourceIp = remote.address().to_string();
        sourcePort = std::to_string(remote.port());
        source = sourceIp + ":" + sourcePort;
        std::string buffer;
        co_await fill(client, buffer, 1);
        Entry kind;
        Destination destination;
        std::string firstUpload;  // bytes for the destination before the relay starts
        if (static_cast<unsigned char>(buffer[0]) == 5) {
            kind = Entry::Socks5;
            co_await fill(client, buffer, 2);
            std::size_t methodCount = static_cast<unsigned char>(buffer[1]);
            co_await fill(client, buffer, 2 + methodCount);
            bool noAuth = buffer.find('\0', 2) < 2 + methodCount;
            buffer.erase(0, 2 + methodCount);
            if (!noAuth) {
                std::array<std::uint8_t, 2> refuse {5, 0xff};
                co_await asio::async_write(client, asio::buffer(refuse), use_awaitable);
                co_return;
            }
            std::array<std::uint8_t, 2> accept {5, 0};
            co_await asio::async_write(client, asio::buffer(accept), use_awaitable);
            co_await fill(client, buffer, 5);
            auto command = static_cast<unsigned char>(buffer[1]);
            auto type = static_cast<unsigned char>(buffer[3]);
            std::size_t addressSize = type == 1 ? 4 : type == 4 ? 16 : type == 3 ? 1 + static_cast<unsigned char>(buffer[4]) : 0;
            if (addressSize == 0 || command != 1) {
                auto reply = socksReply(command != 1 ? 7 : 8);
                co_await asio::async_write(client, asio::buffer(reply), use_awaitable);
                co_return;
            }
            co_await fill(client, buffer, 4 + addressSize + 2);
            if (type == 3) {
                destination.host = buffer.substr(5, addressSize - 1);
            } else if (type == 1) {
                asio::ip::address_v4::bytes_type bytes;
                std::copy_n(buffer.begin() + 4, 4, bytes.begin());
                destination.host = asio::ip::address_v4(bytes).to_string();
            } else {
                asio::ip::address_v6::bytes_type bytes;
                std::copy_n(buffer.begin() + 4, 16, bytes.begin());
                destination.host = asio::ip::address_v6(bytes).to_string();
            }
            destination.port = static_cast<std::uint16_t>(
                (static_cast<unsigned char>(buffer[4 + addressSize]) << 8)
                | static_cast<unsigned char>(buffer[5 + addressSize]));
            buffer.erase(0, 4 + addressSize + 2);
            firstUpload = buffer;
        } else {
            std::size_t headSize = co_await asio::async_read_until(
                client, asio::dynamic_buffer(buffer, kMaxHead), "\r\n\r\n", use_awaitable);
            std::string head = buffer.substr(0, headSize);
            std::string rest = buffer.substr(headSize);
            std::string requestLine = head.substr(0, head.find("\r\n"));
            auto firstSpace = requestLine.find(' ');
            auto secondSpace = requestLine.find(' ', firstSpace + 1);
            if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
                co_await asio::async_write(client, asio::buffer(httpAnswer("400 Bad Request", "malformed request\n")), use_awaitable);
                co_return;
            }
            std::string method = requestLine.substr(0, firstSpace);
            std::string target = requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1);
            std::string version = requestLine.substr(secondSpace + 1);
            if (method == "CONNECT") {
                kind = Entry::HttpConnect;
                auto parsed = parseHostPort(target);
                if (!parsed) {
                    co_await asio::async_write(client, asio::buffer(httpAnswer("400 Bad Request", "bad CONNECT target\n")), use_awaitable);
                    co_return;
                }
                destination = *parsed;
                firstUpload = rest;
            } else {
                kind = Entry::Http;
                auto url = HttpUrl::parse(target);
                if (!url || url->scheme != "http") {
                    co_await asio::async_write(client, asio::buffer(httpAnswer("400 Bad Request", "a proxy request needs an absolute http address\n")), use_awaitable);
                    co_return;
                }
                destination = {url->host, url->port};
                firstUpload = originHead(method, *url, version, head) + rest;
            }
        }

        // Routing: the rules decide in rule mode; a name is resolved only when an IP rule needs it.
        const auto& config = m_model.config();
        const Rule* matched = nullptr;
        std::string resolvedIp;
        if (config.settings.mode == "rule") {
            auto match = matchRules(config.rules, destination.host, std::nullopt);
            if (match.needsAddress) {
                std::optional<asio::ip::address> address;
                try {
                    std::string lookup = destination.host;
                    if (auto mapped = config.settings.hosts.find(lower(lookup)); mapped != config.settings.hosts.end())
                        lookup = mapped->second;
                    tcp::resolver resolver(m_executor);
                    auto results = co_await resolver.async_resolve(lookup, std::to_string(destination.port), use_awaitable);
                    if (!results.empty())
                        address = results.begin()->endpoint().address();
                } catch (const std::exception& error) {
                    m_log.debug("cannot resolve " + destination.host + " for the rules: " + error.what());
                }
                if (address) {
                    resolvedIp = address->to_string();
                    match = matchRules(m_model.config().rules, destination.host, address);
                } else {
                    std::vector<Rule> withoutIpRules;
                    for (const auto& rule : m_model.config().rules) {
                        if (rule.type != "IP-CIDR" && rule.type != "IP-CIDR6")
                            withoutIpRules.push_back(rule);
                    }
                    match = matchRules(withoutIpRules, destination.host, std::nullopt);
                    // The pointer must refer to the running rules, not the local copy.
                    if (match.rule) {
                        auto text = match.rule->text();
                        match.rule = nullptr;
                        for (const auto& rule : m_model.config().rules) {
                            if (rule.text() == text) {
                                match.rule = &rule;
                                break;
                            }
                        }
                    }
                }
            }
            matched = match.rule;
        }
        Route route = m_model.routeForMode(destination.host, matched);
        std::string ruleName = matched ? matched->type : (config.settings.mode == "rule" ? "" : config.settings.mode);
        std::string rulePayload = matched ? matched->payload : "";
        std::string target = destination.host + ":" + std::to_string(destination.port);
        std::string chainText;
        for (auto it = route.chains.rbegin(); it != route.chains.rend(); ++it)
            chainText += (chainText.empty() ? "" : " > ") + *it;
        std::string description = source + " --> " + target + " match " + (ruleName.empty() ? "no rule" : ruleName)
            + (rulePayload.empty() ? "" : "(" + rulePayload + ")") + " using " + chainText;

        if (route.kind == Route::Kind::Reject) {
            m_log.info("[TCP] " + description + ": rejected");
            co_await refuseClient(client, kind, 2, "403 Forbidden", "refused by the rules");
            co_return;
        }
        if (route.kind == Route::Kind::Unsupported) {
            m_log.warning("[TCP] " + description + ": " + route.error);
            co_await refuseClient(client, kind, 1, "502 Bad Gateway", route.error);
            co_return;
        }
        DialOptions options {config.settings.hosts, config.settings.ipv6};
        std::string dialError;
        try {
            co_await session->dialer.open(route, destination.host, destination.port, options);
        } catch (const std::exception& error) {
            dialError = error.what();
        }
        if (!dialError.empty()) {
            m_log.warning("[TCP] " + description + ": " + dialError);
            co_await refuseClient(client, kind, 5, "502 Bad Gateway", dialError);
            co_return;
        }
        m_log.info("[TCP] " + description);

        boost::system::error_code ignored;
        auto upstreamEnd = session->dialer.socket().remote_endpoint(ignored);
        std::string remoteIp = ignored ? std::string() : upstreamEnd.address().to_string();
        bool literal = isAddress(destination.host);
        std::string destinationIp = literal ? destination.host : route.hops.empty() ? remoteIp : resolvedIp;
        ConnectionEntry entry;
        entry.metadata = {{"network", "tcp"},
            {"type", kind == Entry::Socks5 ? "Socks5" : kind == Entry::Http ? "HTTP" : "HTTPS"},
            {"sourceIP", sourceIp}, {"sourcePort", sourcePort}, {"destinationIP", destinationIp},
            {"destinationPort", std::to_string(destination.port)}, {"host", literal ? "" : destination.host},
            {"process", ""}, {"uid", 0}, {"remoteDestination", remoteIp}};
        entry.chains = route.chains;
        entry.rule = ruleName;
        entry.rulePayload = rulePayload;
        entry.start = m_model.currentTime();
        entry.countedInTotals = !(route.hops.empty() && m_model.appState().value("only-statistics-proxy", false));
        std::weak_ptr<Session> weak = session;
        entry.close = [weak] {
            if (auto alive = weak.lock())
                alive->closeBoth();
        };
        registered = m_connections.add(std::move(entry));
        m_log.event("request", ConnectionRegistry::connectionJson(*registered));

        if (kind == Entry::Socks5) {
            auto reply = socksReply(0);
            co_await asio::async_write(client, asio::buffer(reply), use_awaitable);
        } else if (kind == Entry::HttpConnect) {
            std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
            co_await asio::async_write(client, asio::buffer(established), use_awaitable);
        }
        if (!firstUpload.empty()) {
            co_await asio::async_write(session->dialer.socket(), asio::buffer(firstUpload), use_awaitable);
            m_connections.countUpload(*registered, firstUpload.size());
        }
        auto join = std::make_shared<Join>(m_executor);
        asio::co_spawn(m_executor, pump(session, false, registered, m_connections), [join](std::exception_ptr) {
            join->done = true;
            join->timer.cancel();
        });
        co_await pump(session, true, registered, m_connections);
        if (!join->done) {
            boost::system::error_code waitError;
            co_await join->timer.async_wait(asio::redirect_error(use_awaitable, waitError));
        }
        session->closeBoth();
        m_connections.remove(registered->id);
        m_log.debug("[TCP] " + target + " closed");
    } catch (const std::exception& error) {
        m_log.debug("mixed port: connection from " + source + " ended: " + error.what());
        session->closeBoth();
        if (registered)
            m_connections.remove(registered->id);
    }
}

}  // namespace veskar::standin
