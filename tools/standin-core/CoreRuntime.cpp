/*
 * Passes request lines to the action handler as JSON and sends what comes back, at once or later,
 * through the same sink that carries log events. The handler in turn calls back into this object
 * for the listener, delay tests and downloads. Late replies and log events capture `this`, so the
 * runtime has to outlive them.
 */
#include "CoreRuntime.h"

#include "Protocol.h"

namespace veskar::standin {

// Members are built in the order the header declares them: the listener and the handler take
// references to the model, connections and log, so those must stay declared first.
CoreRuntime::CoreRuntime(const asio::any_io_executor& executor, Sink sink, std::function<void()> onShutdown)
    : m_sink(std::move(sink)), m_onShutdown(std::move(onShutdown)),
      m_log([this](const std::string& appMessage) { m_sink(makeEvent(appMessage)); }),
      m_listener(executor, m_model, m_connections, m_log), m_http(executor),
      m_handler(m_model, m_connections, m_log, *this)
{ }

CoreRuntime::~CoreRuntime()
{
    m_listener.stop();
    m_connections.closeAll();
}

void CoreRuntime::handleLine(const std::string& line)
{
    // Parsing without exceptions turns a malformed line into a discarded value, which the handler
    // still receives together with the raw text.
    handleRequest(nlohmann::json::parse(line, nullptr, false), line);
}

void CoreRuntime::handleRequest(const nlohmann::json& request, const std::string& line)
{
    auto reply = m_handler.handle(request, line, [this](const nlohmann::ordered_json& late) { m_sink(late); });
    if (reply)
        m_sink(*reply);
}

std::string CoreRuntime::startListener()
{
    return m_listener.start();
}

void CoreRuntime::stopListener()
{
    m_listener.stop();
}

void CoreRuntime::testDelay(const Route& route, const std::string& url, std::chrono::milliseconds timeout,
    std::function<void(int delayMs, const std::string& error)> done)
{
    const auto& settings = m_model.config().settings;
    m_http.get(route, url, timeout, DialOptions{settings.hosts, settings.ipv6}, false,
        [done = std::move(done)](std::optional<HttpResponse> response, const std::string& error,
            std::chrono::milliseconds elapsed) {
            // A 0 is recorded as a failed test, so an answer within the first millisecond counts
            // as 1.
            if (response)
                done(std::max<int>(1, static_cast<int>(elapsed.count())), {});
            else
                done(-1, error);
        });
}

void CoreRuntime::download(const std::string& url, std::chrono::milliseconds timeout,
    std::function<void(std::optional<HttpResponse> response, const std::string& error)> done)
{
    const auto& settings = m_model.config().settings;
    m_http.get(Route{}, url, timeout, DialOptions{settings.hosts, settings.ipv6}, true,
        [done = std::move(done)](std::optional<HttpResponse> response, const std::string& error,
            std::chrono::milliseconds) { done(std::move(response), error); });
}

void CoreRuntime::shutdown()
{
    // The listener stops before the connections are closed, so that it accepts no new ones
    // meanwhile. The destructor repeats both steps.
    m_listener.stop();
    m_connections.closeAll();
    if (m_onShutdown)
        m_onShutdown();
}

}  // namespace veskar::standin
