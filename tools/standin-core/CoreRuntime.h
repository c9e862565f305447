#pragma once

#include "ActionHandler.h"
#include "Asio.h"
#include "ConnectionRegistry.h"
#include "CoreLog.h"
#include "CoreModel.h"
#include "CoreServices.h"
#include "HttpClient.h"
#include "MixedListener.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace veskar::standin {

/// The running core: its state, the mixed listener, its HTTP client (delay tests, provider
/// downloads) and the action handler, all on one executor (one thread). Replies and events leave through the sink as
/// reply objects.
class CoreRuntime final : public CoreServices {
public:
    using Sink = std::function<void(const nlohmann::ordered_json& reply)>;

    CoreRuntime(const asio::any_io_executor& executor, Sink sink, std::function<void()> onShutdown = {});
    ~CoreRuntime() override;

    /// Handles one request line; its reply reaches the sink now or, for delay tests, later.
    void handleLine(const std::string& line);
    /// The same for a line its caller has already read as JSON (`request` is discarded when the
    /// line is no JSON).
    void handleRequest(const nlohmann::json& request, const std::string& line);

    CoreModel& model() { return m_model; }
    ConnectionRegistry& connections() { return m_connections; }
    CoreLog& log() { return m_log; }

    std::string startListener() override;
    void stopListener() override;
    bool isListening() const override { return m_listener.isListening(); }
    int listenerPort() const override { return m_listener.port(); }
    void testDelay(const Route& route, const std::string& url, std::chrono::milliseconds timeout,
        std::function<void(int delayMs, const std::string& error)> done) override;
    void download(const std::string& url, std::chrono::milliseconds timeout,
        std::function<void(std::optional<HttpResponse> response, const std::string& error)> done) override;
    void shutdown() override;

private:
    Sink m_sink;
    std::function<void()> m_onShutdown;
    CoreModel m_model;
    ConnectionRegistry m_connections;
    CoreLog m_log;
    MixedListener m_listener;
    HttpClient m_http;
    ActionHandler m_handler;
};

}  // namespace veskar::standin
