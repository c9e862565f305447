/*
 * Runs one HTTP GET as a coroutine that races a timer. HttpClient::get creates a shared Attempt;
 * runGet dials, adds TLS for https and lets exchange send the request and read the answer.
 * Whichever of coroutine and timer calls Attempt::finish first decides the result, and later calls
 * do nothing. Errors inside the coroutine are thrown and reach finish through the completion
 * handler of co_spawn. The finished flag is a plain bool, so the executor must not run these
 * handlers at the same time.
 */
#include "HttpClient.h"

#include "AsciiText.h"
#include "HttpUrl.h"

#include <boost/asio/ssl.hpp>

#include <algorithm>
#include <stdexcept>

namespace veskar::standin {
namespace {

using asio::use_awaitable;
namespace ssl = asio::ssl;

// Also limits how much readChunked gathers while it looks for the end of a chunk size line.
constexpr std::size_t kMaxResponseHead = 64 * 1024;
constexpr std::size_t kMaxBody = 64 * 1024 * 1024;

// Held through shared_ptr by both the timer's handler and the coroutine, so the dialer and timer
// outlive whichever of them ends first.
struct Attempt {
    explicit Attempt(const asio::any_io_executor& executor) : dialer(executor), timer(executor) { }
    Dialer dialer;
    asio::steady_timer timer;
    bool finished = false;
    HttpClient::Done done;

    void finish(std::optional<HttpResponse> response, const std::string& error, std::chrono::milliseconds elapsed)
    {
        if (finished)
            return;
        // Set before anything else: an error that the abort causes in a coroutine still under way
        // comes back to finish and must not call done a second time.
        finished = true;
        timer.cancel();
        dialer.abort();
        done(std::move(response), error, elapsed);
    }
};

// The status and headers of a response head (without its closing blank line).
HttpResponse parseHead(const std::string& head)
{
    HttpResponse response;
    auto lineEnd = head.find("\r\n");
    std::string statusLine = head.substr(0, lineEnd);
    // "HTTP/1.1 200" is exactly 12 characters, with the space at index 8 and the code at 9 to 11.
    // A version without a minor number does not fit these positions and is refused.
    if (!statusLine.starts_with("HTTP/") || statusLine.size() < 12 || statusLine[8] != ' ')
        throw std::runtime_error("the server did not answer with HTTP");
    std::string code = statusLine.substr(9, 3);
    // Three checked digits mean that stoi below can neither throw nor overflow.
    if (!std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw std::runtime_error("the server sent a malformed status line");
    response.status = std::stoi(code);
    // exchange leaves the line break of the last header in place, and the size comparison stops
    // there instead of reading an empty line.
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        auto start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
        auto colon = line.find(':');
        // The split is at the first colon, so a value may contain more of them. Lines without a
        // colon are skipped, and a repeated header keeps its last value.
        if (colon != std::string::npos)
            response.headers[lower(trim(line.substr(0, colon)))] = trim(line.substr(colon + 1));
    }
    return response;
}

// Reads until `buffer` holds at least `size` bytes; false when the peer ends first.
template<typename Stream> asio::awaitable<bool> fill(Stream& stream, std::string& buffer, std::size_t size)
{
    // Nothing is read when the buffer already holds enough. A read may also bring more than was
    // asked for; the surplus stays in the buffer for the caller.
    while (buffer.size() < size) {
        boost::system::error_code error;
        co_await asio::async_read(stream, asio::dynamic_buffer(buffer, kMaxBody + kMaxResponseHead),
            asio::transfer_at_least(1), asio::redirect_error(use_awaitable, error));
        // A TLS peer that closes without its closing message counts as a normal end. The caller
        // knows the expected length and decides whether the end came too early.
        if (error == asio::error::eof || error == ssl::error::stream_truncated)
            co_return false;
        if (error)
            throw boost::system::system_error(error);
    }
    co_return true;
}

// The buffer starts with the body bytes that arrived together with the head. For
// "5\r\nhello\r\n0\r\n\r\n" the first round needs 5 + 2 bytes, appends "hello" and drops all
// seven; the second finds size 0 and returns.
template<typename Stream> asio::awaitable<std::string> readChunked(Stream& stream, std::string buffer)
{
    std::string body;
    for (;;) {
        std::size_t lineEnd;
        while ((lineEnd = buffer.find("\r\n")) == std::string::npos) {
            if (buffer.size() > kMaxResponseHead || !co_await fill(stream, buffer, buffer.size() + 1))
                throw std::runtime_error("the server ended a chunked body early");
        }
        // Anything after a semicolon is a chunk extension and is ignored: "1A;x=1" gives 26.
        std::string sizeText = trim(buffer.substr(0, buffer.find_first_of(";\r")));
        std::size_t size = 0;
        try {
            std::size_t used = 0;
            size = std::stoul(sizeText, &used, 16);
            // stoul stops quietly at the first character that is no hex digit, so "1G" would pass
            // as 1 without this comparison.
            if (used != sizeText.size())
                throw std::invalid_argument("size");
        } catch (const std::exception&) {
            throw std::runtime_error("the server sent a malformed chunk size");
        }
        buffer.erase(0, lineEnd + 2);
        // Trailers after the last chunk stay unread, which is harmless because the connection is
        // not used again.
        if (size == 0)
            co_return body;
        if (body.size() + size > kMaxBody)
            throw std::runtime_error("the response is too large");
        // The two extra bytes are the line break that closes each chunk. They must be in the
        // buffer before the erase below, or they would be taken for the next size line.
        if (!co_await fill(stream, buffer, size + 2))
            throw std::runtime_error("the server ended a chunked body early");
        body.append(buffer, 0, size);
        buffer.erase(0, size + 2);
    }
}

template<typename Stream>
asio::awaitable<HttpResponse> exchange(Stream& stream, const std::string& request, bool withBody,
    std::chrono::steady_clock::time_point start, std::chrono::milliseconds& elapsed)
{
    co_await asio::async_write(stream, asio::buffer(request), use_awaitable);
    std::string buffer;
    // The returned size ends just after the blank line, but the buffer may already hold the start
    // of the body. That is why only the head is erased below and the rest is handed on.
    std::size_t headSize = co_await asio::async_read_until(stream, asio::dynamic_buffer(buffer, kMaxResponseHead),
        "\r\n\r\n", use_awaitable);
    // Counted from before dialling, so it includes the connection and, for https, the handshake,
    // but not the body.
    elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    HttpResponse response = parseHead(buffer.substr(0, headSize - 2));
    buffer.erase(0, headSize);
    if (!withBody)
        co_return response;
    // Chunked encoding is tested first and so wins over a content length, as HTTP requires when
    // both are present.
    if (lower(response.header("transfer-encoding")).find("chunked") != std::string::npos) {
        response.body = co_await readChunked(stream, std::move(buffer));
    } else if (auto length = response.header("content-length"); !length.empty()) {
        std::size_t size = 0;
        try {
            size = std::stoul(length);
        } catch (const std::exception&) {
            throw std::runtime_error("the server sent a malformed content length");
        }
        if (size > kMaxBody)
            throw std::runtime_error("the response is too large");
        if (!co_await fill(stream, buffer, size))
            throw std::runtime_error("the server ended the body early");
        // Bytes beyond the announced length are dropped.
        response.body = buffer.substr(0, size);
    } else {
        // The body runs until the server closes the connection.
        while (co_await fill(stream, buffer, buffer.size() + 1)) {
            if (buffer.size() > kMaxBody)
                throw std::runtime_error("the response is too large");
        }
        response.body = std::move(buffer);
    }
    co_return response;
}

// Parameters are taken by value: the coroutine outlives the caller's frame.
asio::awaitable<void> runGet(std::shared_ptr<Attempt> attempt, Route route, HttpUrl url, DialOptions options,
    bool withBody, std::shared_ptr<ssl::context> tls)
{
    auto start = std::chrono::steady_clock::now();
    co_await attempt->dialer.open(route, url.host, url.port, options);
    // An IPv6 address needs brackets in the Host header, or its colons would run into the port.
    std::string host = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    // The port is named only when it is not the scheme's default: https on 8443 adds ":8443", on
    // 443 nothing.
    if (url.port != (url.scheme == "https" ? 443 : 80))
        host += ":" + std::to_string(url.port);
    // "Connection: close" matters to exchange: a body without a length ends only when the server
    // closes.
    std::string request = "GET " + url.path + " HTTP/1.1\r\nHost: " + host +
        "\r\nUser-Agent: VeskarCore\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    std::chrono::milliseconds elapsed{0};
    HttpResponse response;
    if (url.scheme == "https") {
        // The stream only refers to the socket, which the dialer keeps, so aborting the dialer
        // also reaches a TLS exchange.
        ssl::stream<tcp::socket&> stream(attempt->dialer.socket(), *tls);
        // SSL_set_tlsext_host_name spelled out: the macro casts away const in the C way.
        if (!isAddress(url.host) &&
            !SSL_ctrl(stream.native_handle(), SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                const_cast<char*>(url.host.c_str())))
            throw std::runtime_error("cannot name the server " + url.host + " to TLS");
        // Verification has to be set up before the handshake, which is when the certificate is
        // checked. The callback adds the comparison with the host name to the check of the chain.
        stream.set_verify_mode(ssl::verify_peer);
        stream.set_verify_callback(ssl::host_name_verification(url.host));
        co_await stream.async_handshake(ssl::stream_base::client, use_awaitable);
        response = co_await exchange(stream, request, withBody, start, elapsed);
    } else {
        response = co_await exchange(attempt->dialer.socket(), request, withBody, start, elapsed);
    }
    attempt->finish(std::move(response), {}, elapsed);
}

}  // namespace

HttpClient::HttpClient(const asio::any_io_executor& executor) : m_executor(executor)
{ }

// Requests under way do not refer to the client: they hold their own Attempt, their copies of the
// parameters and a share of the TLS context.
HttpClient::~HttpClient() = default;

void HttpClient::get(const Route& route, const std::string& url, std::chrono::milliseconds timeout,
    const DialOptions& options, bool withBody, Done done)
{
    auto target = HttpUrl::parse(url);
    if (!target) {
        // For a bad address done runs before get returns, so a caller must be ready for it at that
        // point.
        done(std::nullopt, "the address " + url + " is not an http or https address", {});
        return;
    }
    if (target->scheme == "https" && !m_tls) {
        m_tls = std::make_shared<ssl::context>(ssl::context::tls_client);
        // Without the system's certificates every server fails its check: the request fails,
        // nothing else does.
        boost::system::error_code ignored;
        m_tls->set_default_verify_paths(ignored);
    }
    auto attempt = std::make_shared<Attempt>(m_executor);
    attempt->done = std::move(done);
    // One deadline covers everything: dialling, handshake, head and body.
    attempt->timer.expires_after(timeout);
    attempt->timer.async_wait([attempt, timeout](const boost::system::error_code& error) {
        if (!error)
            attempt->finish(std::nullopt, "no answer within " + std::to_string(timeout.count()) + " ms", timeout);
    });
    // The TLS context may be null for http; runGet uses it only for https, where it was made
    // above.
    asio::co_spawn(m_executor, runGet(attempt, route, *target, options, withBody, m_tls),
        [attempt](std::exception_ptr error) {
            // Without an error runGet has already reported the response through finish.
            if (!error)
                return;
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                attempt->finish(std::nullopt, e.what(), {});
            }
        });
}

}  // namespace veskar::standin
