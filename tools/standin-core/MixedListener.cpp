/*
 * Accepts proxy clients on one port and carries each in its own coroutine: serve() reads the
 * request, routeFor() picks the route, the dialer opens the upstream side, the registry gets a
 * record, and relay() copies bytes both ways. A Session holds both sockets and is shared by these
 * coroutines, so closing it from one of them, or through the registry, ends the reads and writes
 * pending in the others. The model, registry and log are held by reference and must outlive the
 * coroutines, even after stop(), which closes only the port.
 */
#include "MixedListener.h"

#include "AsciiText.h"
#include "ConnectionRegistry.h"
#include "CoreLog.h"
#include "CoreModel.h"
#include "Dialer.h"
#include "MixedPortHead.h"

#include <array>
#include <optional>

namespace veskar::standin {
namespace {

using asio::use_awaitable;

// Limits the buffer while the end of an HTTP head is awaited; a longer head makes the read throw,
// and serve() drops the client.
constexpr std::size_t kMaxRequestHead = 64 * 1024;

// Both sides of one proxied connection, held by shared_ptr so that the sockets outlive each pump
// that still refers to them.
struct Session {
    Session(tcp::socket socket, const asio::any_io_executor& executor) : client(std::move(socket)), dialer(executor) { }
    tcp::socket client;
    Dialer dialer;

    void closeBoth()
    {
        // Errors are ignored because closing twice is normal: a failed pump closes both sides, and
        // relay() does so again at its end.
        boost::system::error_code ignored;
        client.close(ignored);
        dialer.abort();
    }
};

// Appends what the client sends next, at least one byte.
asio::awaitable<void> readMore(tcp::socket& socket, std::string& buffer)
{
    // The end of the stream throws here, which is what ends the parse loops when a client leaves
    // in the middle of its request.
    co_await asio::async_read(socket, asio::dynamic_buffer(buffer), asio::transfer_at_least(1), use_awaitable);
}

// Tells the client that its connection cannot be made, in its own protocol.
asio::awaitable<void> refuseClient(tcp::socket& client, Entry kind, std::uint8_t socksCode, std::string status,
    std::string why)
{
    // A SOCKS5 reply has room for the code only, so the status and the reason reach HTTP clients
    // alone.
    if (kind == Entry::socks5) {
        auto reply = socks5Reply(socksCode);
        co_await asio::async_write(client, asio::buffer(reply), use_awaitable);
    } else {
        // The temporary answer text lives until the whole co_await expression is done, so the
        // buffer stays valid during the write.
        co_await asio::async_write(client, asio::buffer(httpAnswer(status, why + "\n")), use_awaitable);
    }
}

// What a client asked for, with the bytes it sent beyond its request.
struct ClientRequest {
    Entry entry = Entry::socks5;
    Destination destination;
    std::string firstUpload;  // bytes for the destination before the relay starts
};

asio::awaitable<std::optional<ClientRequest>> readSocks5(tcp::socket& client, std::string& buffer)
{
    // Each parser is tried on the bytes collected so far, and more are read only while it gives
    // nullopt. A client that sends greeting and request in one piece is therefore served without
    // another read.
    std::optional<Socks5Greeting> greeting;
    while (!(greeting = readSocks5Greeting(buffer)))
        co_await readMore(client, buffer);
    buffer.erase(0, greeting->size);
    // Method 0 means no authentication; 0xff tells the client that none of its offered methods is
    // accepted, and the connection then ends.
    const std::array<std::uint8_t, 2> method{5, static_cast<std::uint8_t>(greeting->noAuth ? 0 : 0xff)};
    co_await asio::async_write(client, asio::buffer(method), use_awaitable);
    if (!greeting->noAuth)
        co_return std::nullopt;
    std::optional<Socks5Request> request;
    while (!(request = readSocks5Request(buffer)))
        co_await readMore(client, buffer);
    // This test must come before the erase and the use of the destination, since a refused request
    // carries size 0 and an empty destination.
    if (request->refusal != 0) {
        auto reply = socks5Reply(request->refusal);
        co_await asio::async_write(client, asio::buffer(reply), use_awaitable);
        co_return std::nullopt;
    }
    buffer.erase(0, request->size);
    // What is left in the buffer was sent ahead of the reply and already belongs to the
    // destination.
    co_return ClientRequest{Entry::socks5, request->destination, buffer};
}

asio::awaitable<std::optional<ClientRequest>> readHttp(tcp::socket& client, std::string& buffer)
{
    // The returned size ends with the blank line, but the buffer may hold more: with a head of 120
    // bytes and 150 bytes read, the last 30 are body or early tunnel data.
    const std::size_t headSize = co_await asio::async_read_until(client, asio::dynamic_buffer(buffer, kMaxRequestHead),
        "\r\n\r\n", use_awaitable);
    HttpProxyHead head = readHttpProxyHead(std::string_view(buffer).substr(0, headSize));
    if (!head.error.empty()) {
        co_await refuseClient(client, head.entry, 0, "400 Bad Request", head.error);
        co_return std::nullopt;
    }
    // For a plain request the rewritten head goes before the body bytes; for CONNECT no head is
    // written, so only the early tunnel data goes up.
    co_return ClientRequest{head.entry, head.destination, head.originHead + buffer.substr(headSize)};
}

// Reads the client's SOCKS5 or HTTP proxy request. A request that cannot be served is answered
// here and gives nothing.
asio::awaitable<std::optional<ClientRequest>> readRequest(tcp::socket& client)
{
    std::string buffer;
    co_await readMore(client, buffer);
    // The first byte decides: SOCKS5 opens with version 5, which cannot begin an HTTP method. The
    // byte stays in the buffer, as both readers parse from the start.
    if (static_cast<unsigned char>(buffer[0]) == 5)
        co_return co_await readSocks5(client, buffer);
    co_return co_await readHttp(client, buffer);
}

// The connection as the log tells it: source, target, the rule that matched and the chain.
std::string describe(const std::string& source, const std::string& target, const std::string& ruleName,
    const std::string& rulePayload, const Route& route)
{
    // The chain is printed from its last element to its first: "Proxy", "node-1" becomes "node-1 >
    // Proxy".
    std::string chainText;
    for (auto it = route.chains.rbegin(); it != route.chains.rend(); ++it)
        chainText += (chainText.empty() ? "" : " > ") + *it;
    return source + " --> " + target + " match " + (ruleName.empty() ? "no rule" : ruleName) +
        (rulePayload.empty() ? "" : "(" + rulePayload + ")") + " using " + chainText;
}

// Lets relay() wait for the download pump. The timer is set to the end of time, so in practice
// only cancel() wakes a waiter.
struct Join {
    explicit Join(const asio::any_io_executor& executor) : timer(executor, asio::steady_timer::time_point::max()) { }
    asio::steady_timer timer;
    bool done = false;
};

// Copies one direction until its end; an orderly end is passed on as a half close, an error
// closes both sides.
asio::awaitable<void> pump(std::shared_ptr<Session> session, bool upload, std::shared_ptr<ConnectionEntry> entry,
    ConnectionRegistry& connections)
{
    tcp::socket& from = upload ? session->client : session->dialer.socket();
    tcp::socket& to = upload ? session->dialer.socket() : session->client;
    std::array<char, 16384> data;
    boost::system::error_code error;
    for (;;) {
        // Errors go into a variable instead of being thrown, so the code after the loop can tell
        // an orderly end from a failure.
        std::size_t n = co_await from.async_read_some(asio::buffer(data), asio::redirect_error(use_awaitable, error));
        if (error)
            break;
        co_await asio::async_write(to, asio::buffer(data.data(), n), asio::redirect_error(use_awaitable, error));
        if (error)
            break;
        // Bytes are counted after the write, so a block that could not be passed on in full is
        // left out of the totals.
        if (upload)
            connections.countUpload(*entry, n);
        else
            connections.countDownload(*entry, n);
    }
    boost::system::error_code ignored;
    // A half close lets the other direction finish, as when a client has sent all of its request
    // and still awaits the response. After other errors, closing both sides also makes the other
    // pump's pending operation fail, so it ends too.
    if (error == asio::error::eof)
        to.shutdown(tcp::socket::shutdown_send, ignored);
    else
        session->closeBoth();
}

// The road a connection takes and what decided it.
struct Routing {
    Route route;
    const Rule* matched = nullptr;
    std::string resolvedIp;  // the address the rules were matched with, when a name was resolved
};

// The road to a destination: in rule mode the rules decide, and a name is resolved only when an
// IP rule needs its address.
asio::awaitable<Routing> routeFor(const Destination& destination, const CoreModel& model,
    const asio::any_io_executor& executor, CoreLog& log)
{
    const auto& config = model.config();
    const Rule* matched = nullptr;
    std::string resolvedIp;
    // In the other modes no rule is looked at, and the null pointer leaves the choice to
    // routeForMode().
    if (config.settings.mode == "rule") {
        // The first pass has only the name; when it asks for an address, the lookup below leads to
        // a second pass.
        auto match = matchRules(config.rules, destination.host, std::nullopt);
        if (match.needsAddress) {
            std::optional<asio::ip::address> address;
            // A failed lookup is not fatal: it is logged, and the rules are then tried without an
            // address.
            try {
                std::string lookup = destination.host;
                // The configured hosts come first, under the lower-case name, and their value is
                // what the resolver gets.
                if (auto mapped = config.settings.hosts.find(lower(lookup)); mapped != config.settings.hosts.end())
                    lookup = mapped->second;
                tcp::resolver resolver(executor);
                auto results = co_await resolver.async_resolve(lookup, std::to_string(destination.port), use_awaitable);
                if (!results.empty())
                    address = results.begin()->endpoint().address();
            } catch (const std::exception& error) {
                log.debug("cannot resolve " + destination.host + " for the rules: " + error.what());
            }
            if (address) {
                resolvedIp = address->to_string();
                // The rules are fetched from the model again, because other coroutines may have
                // run during the lookup.
                match = matchRules(model.config().rules, destination.host, address);
            } else {
                // IP rules cannot be judged without an address, so they are left out and the
                // others keep their order.
                std::vector<Rule> withoutIpRules;
                for (const auto& rule : model.config().rules) {
                    if (rule.type != "IP-CIDR" && rule.type != "IP-CIDR6")
                        withoutIpRules.push_back(rule);
                }
                match = matchRules(withoutIpRules, destination.host, std::nullopt);
                // The pointer must refer to the running rules, not the local copy.
                if (match.rule) {
                    // The rule is found again by its text; of several with the same text, the
                    // first is taken.
                    auto text = match.rule->text();
                    match.rule = nullptr;
                    for (const auto& rule : model.config().rules) {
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
    co_return Routing{model.routeForMode(destination.host, matched), matched, resolvedIp};
}

// The registry's record of a connection whose upstream side is open.
ConnectionEntry connectionEntry(const std::shared_ptr<Session>& session, const tcp::endpoint& source, Entry kind,
    const Destination& destination, const Routing& routing, const CoreModel& model)
{
    boost::system::error_code ignored;
    auto upstreamEnd = session->dialer.socket().remote_endpoint(ignored);
    // The upstream side may already be gone, in which case the address stays empty and the record
    // is still made.
    std::string remoteIp = ignored ? std::string() : upstreamEnd.address().to_string();
    bool literal = isAddress(destination.host);
    const Route& route = routing.route;
    // An address literal is reported as given. For a name on a direct route the peer of the socket
    // is the destination; behind hops the peer is a node, so only the address resolved for the
    // rules is known, and it may be empty.
    std::string destinationIp = literal ? destination.host : route.hops.empty() ? remoteIp : routing.resolvedIp;
    ConnectionEntry entry;
    entry.metadata = {{"network", "tcp"},
        {"type",
            kind == Entry::socks5     ? "Socks5"
                : kind == Entry::http ? "HTTP"
                                      : "HTTPS"},
        {"sourceIP", source.address().to_string()}, {"sourcePort", std::to_string(source.port())},
        {"destinationIP", destinationIp}, {"destinationPort", std::to_string(destination.port)},
        {"host", literal ? "" : destination.host}, {"process", ""}, {"uid", 0}, {"remoteDestination", remoteIp}};
    entry.chains = route.chains;
    entry.start = model.currentTime();
    // Only a direct connection is left out of the totals, and only when the setting is on; a
    // missing setting counts as off.
    entry.countedInTotals = !(route.hops.empty() && model.appState().value("only-statistics-proxy", false));
    // A strong pointer in the record would keep the sockets alive for as long as the record
    // exists. Once the session is gone, close does nothing.
    std::weak_ptr<Session> weak = session;
    entry.close = [weak] {
        if (auto alive = weak.lock())
            alive->closeBoth();
    };
    return entry;
}

// Answers the client that its connection is made, sends what it sent beyond its request, then
// copies both directions until both have ended.
asio::awaitable<void> relay(std::shared_ptr<Session> session, Entry kind, const std::string& firstUpload,
    std::shared_ptr<ConnectionEntry> registered, ConnectionRegistry& connections, const asio::any_io_executor& executor)
{
    tcp::socket& client = session->client;
    // A plain HTTP client gets no answer here, because its response comes from the destination
    // itself.
    if (kind == Entry::socks5) {
        auto reply = socks5Reply(0);
        co_await asio::async_write(client, asio::buffer(reply), use_awaitable);
    } else if (kind == Entry::httpConnect) {
        std::string established = "HTTP/1.1 200 Connection established\r\n\r\n";
        co_await asio::async_write(client, asio::buffer(established), use_awaitable);
    }
    // This must go out before the upload pump starts, or later bytes could overtake it. The pump
    // never sees these bytes, so they are counted here.
    if (!firstUpload.empty()) {
        co_await asio::async_write(session->dialer.socket(), asio::buffer(firstUpload), use_awaitable);
        connections.countUpload(*registered, firstUpload.size());
    }
    auto join = std::make_shared<Join>(executor);
    // The download runs as its own coroutine while the upload runs in this one. The handler shares
    // ownership of the join, so it can still set the flag and cancel the timer after either side
    // has moved on.
    asio::co_spawn(executor, pump(session, false, registered, connections), [join](std::exception_ptr) {
        join->done = true;
        join->timer.cancel();
    });
    co_await pump(session, true, registered, connections);
    // When the download ended first, its cancel() found no wait to wake, and waiting now would
    // hang; the flag tells the two cases apart.
    if (!join->done) {
        boost::system::error_code waitError;
        co_await join->timer.async_wait(asio::redirect_error(use_awaitable, waitError));
    }
    // Two half closes leave the sockets open, so they are closed here after both directions have
    // ended.
    session->closeBoth();
}

}  // namespace

MixedListener::MixedListener(const asio::any_io_executor& executor, CoreModel& model, ConnectionRegistry& connections,
    CoreLog& log)
    : m_executor(executor), m_model(model), m_connections(connections), m_log(log)
{ }

MixedListener::~MixedListener()
{
    stop();
}

std::shared_ptr<tcp::acceptor> MixedListener::bind(const tcp::endpoint& endpoint, boost::system::error_code& error)
{
    // The first failing step skips the rest and leaves its error. No member changes here, so
    // start() can try a new binding while the old one still serves.
    auto acceptor = std::make_shared<tcp::acceptor>(m_executor);
    acceptor->open(endpoint.protocol(), error);
    // Allows the port to be bound again soon after a restart, while old connections on it are
    // still in their closing wait.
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
    // An unchanged endpoint keeps its acceptor, so applying the same settings again does not
    // interrupt clients.
    if (m_acceptor && m_endpoint == endpoint)
        return {};
    boost::system::error_code error;
    // The new port is opened before the old one is closed, so a failure here has cost nothing.
    auto acceptor = bind(endpoint, error);
    if (!acceptor && m_acceptor && m_endpoint.port() == endpoint.port()) {
        // The same port on another address: the old binding must go first. When the new one
        // still fails, the old one comes back.
        auto previous = m_endpoint;
        closeAcceptor();
        acceptor = bind(endpoint, error);
        if (!acceptor) {
            // The restore reports into its own variable, so the returned text still tells why the
            // new address failed.
            boost::system::error_code ignored;
            if (auto restored = bind(previous, ignored))
                serveOn(restored, previous);
        }
    }
    if (!acceptor)
        return "cannot open the mixed port " + address.to_string() + ":" + std::to_string(settings.mixedPort) + ": " +
            error.message();
    // Does nothing when the old acceptor was already closed above.
    closeAcceptor();
    serveOn(acceptor, endpoint);
    m_log.info("mixed port listening on " + address.to_string() + ":" + std::to_string(m_endpoint.port()));
    return {};
}

void MixedListener::serveOn(std::shared_ptr<tcp::acceptor> acceptor, const tcp::endpoint& endpoint)
{
    // The member and the accept loop share one acceptor; closing it through the member is how the
    // loop learns that it must end.
    m_acceptor = acceptor;
    m_endpoint = endpoint;
    asio::co_spawn(m_executor, acceptLoop(std::move(acceptor)), asio::detached);
}

void MixedListener::closeAcceptor()
{
    if (!m_acceptor)
        return;
    boost::system::error_code ignored;
    // The accept that is pending completes with an error. The endpoint is left as it is, since
    // stop() still needs the port for its log line.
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
        // This comes before the error test: after a close the loop leaves without touching a
        // member, as the listener may be destroyed by the time the accept completes.
        if (!acceptor->is_open())
            co_return;
        // One failed accept, such as a client that left early, does not end the listener.
        if (error) {
            m_log.warning("mixed port: accept failed: " + error.message());
            continue;
        }
        // A coroutine for each client keeps a slow one from holding up the next accept.
        asio::co_spawn(m_executor, serve(std::move(socket)), asio::detached);
    }
}

asio::awaitable<void> MixedListener::serve(tcp::socket socket)
{
    auto session = std::make_shared<Session>(std::move(socket), m_executor);
    tcp::socket& client = session->client;
    // Stands in the log when the client is gone before its address can be read.
    std::string source = "?";
    std::shared_ptr<ConnectionEntry> registered;
    try {
        auto remote = client.remote_endpoint();
        source = remote.address().to_string() + ":" + std::to_string(remote.port());
        auto request = co_await readRequest(client);
        // The client has already been answered; returning releases the session, and its socket
        // closes with it.
        if (!request)
            co_return;
        const Destination& destination = request->destination;
        Routing routing = co_await routeFor(destination, m_model, m_executor, m_log);
        const auto& settings = m_model.config().settings;
        const Route& route = routing.route;
        // In rule mode without a match the name stays empty and the log says "no rule"; in another
        // mode, the mode itself takes the place of the rule name.
        std::string ruleName = routing.matched ? routing.matched->type : (settings.mode == "rule" ? "" : settings.mode);
        std::string rulePayload = routing.matched ? routing.matched->payload : "";
        std::string target = destination.host + ":" + std::to_string(destination.port);
        std::string description = describe(source, target, ruleName, rulePayload, route);

        if (route.kind == Route::Kind::reject) {
            m_log.info("[TCP] " + description + ": rejected");
            // SOCKS5 clients are told apart by code: 2 for refused by the rules, 1 for a general
            // failure, 5 when the dial fails.
            co_await refuseClient(client, request->entry, 2, "403 Forbidden", "refused by the rules");
            co_return;
        }
        if (route.kind == Route::Kind::unsupported) {
            m_log.warning("[TCP] " + description + ": " + route.error);
            co_await refuseClient(client, request->entry, 1, "502 Bad Gateway", route.error);
            co_return;
        }
        DialOptions options{settings.hosts, settings.ipv6};
        // co_await is not allowed inside a catch handler, so the text is carried out and the
        // client is answered below.
        std::string dialError;
        try {
            co_await session->dialer.open(route, destination.host, destination.port, options);
        } catch (const std::exception& error) {
            dialError = error.what();
        }
        if (!dialError.empty()) {
            m_log.warning("[TCP] " + description + ": " + dialError);
            co_await refuseClient(client, request->entry, 5, "502 Bad Gateway", dialError);
            co_return;
        }
        m_log.info("[TCP] " + description);

        // The record reads the peer address of the upstream socket, so it can only be made after
        // the dial.
        ConnectionEntry entry = connectionEntry(session, remote, request->entry, destination, routing, m_model);
        entry.rule = ruleName;
        entry.rulePayload = rulePayload;
        // Registered before the client gets its success reply, so the byte counts and the close
        // function cover the whole relay.
        registered = m_connections.add(std::move(entry));
        m_log.event("request", ConnectionRegistry::connectionJson(*registered));

        co_await relay(session, request->entry, request->firstUpload, registered, m_connections, m_executor);
        m_connections.remove(registered->id);
        m_log.debug("[TCP] " + target + " closed");
    } catch (const std::exception& error) {
        m_log.debug("mixed port: connection from " + source + " ended: " + error.what());
        session->closeBoth();
        // Without this a failed relay would leave its record in the registry; the pointer is null
        // when the failure came before the registration.
        if (registered)
            m_connections.remove(registered->id);
    }
}

}  // namespace veskar::standin
