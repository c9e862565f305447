#pragma once

#include "CoreModel.h"
#include "HttpResponse.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace veskar::standin {

/// What the action handler asks of the running core beyond its state: the mixed listener,
/// requests over the network, and the end of the program.
class CoreServices {
public:
    virtual ~CoreServices() = default;
    /// Opens (or moves) the mixed port to the running settings; port 0 closes it. "" or the
    /// error, and after an error the port open before still serves.
    virtual std::string startListener() = 0;
    virtual void stopListener() = 0;
    virtual bool isListening() const = 0;
    /// The port the listener is bound to, 0 when it is closed.
    virtual int listenerPort() const = 0;
    /// Measures the delay of a road to a test address; `done` gets the milliseconds, or -1 and
    /// the reason when the test failed or took longer than `timeout`.
    virtual void testDelay(const Route& route, const std::string& url, std::chrono::milliseconds timeout,
        std::function<void(int delayMs, const std::string& error)> done) = 0;
    /// Downloads an address directly (a provider's); `done` gets the response or the error.
    virtual void download(const std::string& url, std::chrono::milliseconds timeout,
        std::function<void(std::optional<HttpResponse> response, const std::string& error)> done) = 0;
    /// Ends the core (the application asked for it).
    virtual void shutdown() = 0;
};

}  // namespace veskar::standin
