/*
 * Times how long a route takes to reach a test address. The address is split into its parts first,
 * then a coroutine dials while a timer runs beside it, both sharing one attempt object. Whichever
 * ends first reports the result and stops the other. The shared state has no lock, so the executor
 * must run its handlers one at a time.
 */
#include "DelayTester.h"

#include "AsciiText.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace veskar::standin {
namespace {

// Shared by the timer handler, the coroutine and its completion handler, whose pointers keep it
// alive until the last of them is gone.
struct Attempt {
    explicit Attempt(const asio::any_io_executor& executor)
        : dialer(executor)
        , timer(executor)
    {
    }
    Dialer dialer;
    asio::steady_timer timer;
    bool finished = false;
    DelayTester::Done done;

    void finish(int delayMs, const std::string& error)
    {
        if (finished)
            return;
        // Set before anything is cancelled, because the aborted dial fails in turn and ends up
        // here again; the flag makes that second call do nothing, so `done` runs once.
        finished = true;
        timer.cancel();
        dialer.abort();
        done(delayMs, error);
    }
};

}  // namespace

std::optional<std::uint16_t> parsePort(const std::string& text)
{
    // Five digits at most keep `std::stoi` from overflowing, and the digit check refuses signs and
    // spaces it would accept. So "99999" gets past here and fails the range check, while "00080"
    // gives 80.
    if (text.empty() || text.size() > 5
        || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    int port = std::stoi(text);
    if (port < 1 || port > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

std::optional<TestUrl> TestUrl::parse(const std::string& url)
{
    TestUrl result;
    auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    result.scheme = lower(url.substr(0, schemeEnd));
    if (result.scheme != "http" && result.scheme != "https")
        return std::nullopt;
    auto rest = url.substr(schemeEnd + 3);
    auto pathStart = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, pathStart);
    result.path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
    if (result.path.front() != '/')
        result.path = "/" + result.path;
    // The last '@' ends the user part, so an earlier one inside it does no harm.
    if (auto at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    std::string portText;
    if (!authority.empty() && authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string::npos)
            return std::nullopt;
        result.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            portText = authority.substr(close + 2);
    } else {
        auto colon = authority.rfind(':');
        result.host = authority.substr(0, colon);
        if (colon != std::string::npos)
            portText = authority.substr(colon + 1);
    }
    if (result.host.empty())
        return std::nullopt;
    // A missing port and a bare trailing colon both lead to the scheme's default.
    if (portText.empty()) {
        result.port = result.scheme == "https" ? 443 : 80;
    } else {
        auto port = parsePort(portText);
        if (!port)
            return std::nullopt;
        result.port = *port;
    }
    return result;
}

// Parameters are taken by value: the coroutine outlives the caller's frame.
asio::awaitable<void> runAttempt(std::shared_ptr<Attempt> attempt, Route route, std::optional<TestUrl> target,
    DialOptions options)
{
    auto start = std::chrono::steady_clock::now();
    // `target` may be empty in this branch, since `test` lets an unreadable address through when
    // there is such a node. The empty hosts map keeps the node's own address from being replaced.
    if (route.unsupportedNode) {
        co_await attempt->dialer.connect(route.unsupportedNode->server,
            static_cast<std::uint16_t>(route.unsupportedNode->port), DialOptions {{}, options.ipv6});
    } else {
        co_await attempt->dialer.open(route, target->host, target->port, options);
        // For https the clock stops once the stream is open; for http it also covers the request
        // and the first line of the answer, whatever its status code.
        if (target->scheme == "http") {
            std::string request = "GET " + target->path + " HTTP/1.1\r\nHost: " + target->host
                + "\r\nUser-Agent: VeskarCore\r\nConnection: close\r\n\r\n";
            co_await asio::async_write(attempt->dialer.socket(), asio::buffer(request), asio::use_awaitable);
            std::string status;
            co_await asio::async_read_until(attempt->dialer.socket(), asio::dynamic_buffer(status, 8192),
                "\r\n", asio::use_awaitable);
            if (!status.starts_with("HTTP/"))
                throw std::runtime_error("the test address did not answer with HTTP");
        }
    }
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    attempt->finish(std::max<int>(1, static_cast<int>(elapsed.count())), {});
}

DelayTester::DelayTester(const asio::any_io_executor& executor)
    : m_executor(executor)
{
}

void DelayTester::test(const Route& route, const std::string& url, std::chrono::milliseconds timeout,
    const DialOptions& options, Done done)
{
    auto target = TestUrl::parse(url);
    // Here `done` runs before `test` returns; in the other cases it runs later, from the executor.
    if (!target && !route.unsupportedNode) {
        done(-1, "the test address " + url + " is not an http or https address");
        return;
    }
    auto attempt = std::make_shared<Attempt>(m_executor);
    attempt->done = std::move(done);
    attempt->timer.expires_after(timeout);
    attempt->timer.async_wait([attempt, timeout](const boost::system::error_code& error) {
        // Cancelling the timer also runs this handler, but with an error set, so a finished
        // attempt is not reported as timed out.
        if (!error)
            attempt->finish(-1, "no answer within " + std::to_string(timeout.count()) + " ms");
    });
    // Whatever the dialer or the reads throw arrives here and becomes the failure text. After a
    // timeout this is the aborted dial, which `finish` ignores.
    asio::co_spawn(m_executor, runAttempt(attempt, route, target, options), [attempt](std::exception_ptr error) {
        if (!error)
            return;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            attempt->finish(-1, e.what());
        }
    });
}

}  // namespace veskar::standin
