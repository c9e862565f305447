/*
 * Exposes the core runtime as C functions that a host process can call from its own threads. They
 * share one LibraryCore, whose single thread runs an io_context and owns the runtime and the port
 * tables. Functions without a result mostly queue their work with post and return at once; those
 * that return text wait for it through call. Replies come back through route, which finds the port
 * by request id, and leave through postText. Only the host's post function is shared between
 * threads, under m_apiMutex.
 */
#include "StandinCoreLibrary.h"

#include "CoreRuntime.h"
#include "Protocol.h"

#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace veskar::standin {
namespace {

// Allocates with malloc because freeCString releases the text with free; the two must stay a pair.
char* copyText(const std::string& text)
{
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (!out)
        return nullptr;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// The core of the library: one runtime on one thread of its own.
class LibraryCore {
public:
    // The core and its thread come into being on the first use, and initialisation of a local
    // static is thread-safe in C++. It is destroyed at process exit.
    static LibraryCore& instance()
    {
        static LibraryCore core;
        return core;
    }

    ~LibraryCore()
    {
        // This runs at process exit, when the host's own objects may already be gone: the
        // runtime's last log lines while it shuts down are not posted to it.
        {
            std::lock_guard lock(m_apiMutex);
            m_api.post = nullptr;
        }
        m_work.reset();
        // Stopping makes run() return without working through the queue. The join must come before
        // the members go, as the thread still uses m_io and m_runtime.
        m_io.stop();
        if (m_thread.joinable())
            m_thread.join();
    }

    void setApi(const StandinNativeApi& api)
    {
        std::lock_guard lock(m_apiMutex);
        m_api = api;
    }

    // Work runs in the order it was queued from one thread, so a quickStart followed by an
    // invokeAction is handled in that order.
    template<typename F> void post(F work) { asio::post(m_io, std::move(work)); }

    // Runs work on the core's thread and waits for its result.
    template<typename F> auto call(F work) -> decltype(work())
    {
        // Queuing from the core's own thread would block on a task that only this thread can run.
        if (m_io.get_executor().running_in_this_thread())
            return work();
        std::packaged_task<decltype(work())()> task(std::move(work));
        // The future also carries an exception thrown by the work back to the waiting caller.
        auto result = task.get_future();
        asio::post(m_io, [&task] { task(); });
        return result.get();
    }

    // Everything below runs on the core's thread.
    void invoke(const std::string& action, std::int64_t port)
    {
        // With exceptions turned off, bad JSON yields a discarded value, which is not an object
        // and so takes the malformed branch.
        auto request = nlohmann::json::parse(action, nullptr, false);
        if (request.is_object() && request.contains("id") && request["id"].is_string()) {
            // The port is stored before the request is handled, because the reply may arrive
            // during that call. Reusing an id that is still pending replaces its port.
            m_replyPorts[request["id"].get<std::string>()] = {port, false};
        } else {
            // The caller waits on this port: tell it, besides the handler's own log line.
            postText(port, encode(makeReply("message", "malformed action", nullptr)));
        }
        m_runtime.handleRequest(request, action);
    }

    void quickStart(const std::string& home, const std::string& params, const std::string& state, std::int64_t port)
    {
        if (!m_runtime.model().initialise(home)) {
            postText(port, "cannot use the home folder " + home);
            return;
        }
        // The state is set before the configuration is applied. Text that is not a JSON object is
        // skipped, and the quick start goes on.
        auto coreState = nlohmann::json::parse(state, nullptr, false);
        if (coreState.is_object())
            m_runtime.model().setAppState(coreState);
        std::string id = "quickStart#" + randomId();
        m_replyPorts[id] = {port, true};
        // The parameters travel as a JSON string in "data", not as a nested object. The reply
        // finds its port by the generated id.
        nlohmann::ordered_json request = {{"method", "updateConfig"}, {"data", params}, {"id", id}};
        m_runtime.handleLine(encode(request));
    }

    void setMessagePort(std::int64_t port) { m_messagePort = port; }
    CoreRuntime& runtime() { return m_runtime; }

private:
    struct ReplyPort {
        std::int64_t port = 0;
        bool dataOnly = false;  // quick start: only the result text
    };

    // Members are built in the order of their declaration, so m_thread must stay last: it starts
    // run() at once. The work guard keeps run() from returning while the queue is empty.
    LibraryCore()
        : m_work(asio::make_work_guard(m_io)),
          m_runtime(m_io.get_executor(), [this](const nlohmann::ordered_json& reply) { route(reply); }),
          m_thread([this] { m_io.run(); })
    { }

    void route(const nlohmann::ordered_json& reply)
    {
        const auto& id = reply["id"];
        if (reply.value("method", std::string()) == "message" && id.is_null()) {
            if (m_messagePort)
                postText(*m_messagePort, reply["data"].get<std::string>());
            return;
        }
        if (!id.is_string())
            return;
        auto it = m_replyPorts.find(id.get<std::string>());
        if (it == m_replyPorts.end())
            return;
        // Copied first, since erasing ends the entry's life. An id is answered once; a second
        // reply with it finds no port and is dropped.
        ReplyPort target = it->second;
        m_replyPorts.erase(it);
        const auto& data = reply["data"];
        postText(target.port,
            target.dataOnly ? (data.is_string() ? data.get<std::string>() : encode(data)) : encode(reply));
    }

    void postText(std::int64_t port, const std::string& text)
    {
        StandinPostText deliver = nullptr;
        {
            // The lock covers only the copy of the pointer. The host's function runs outside it,
            // so it may call initNativeApiBridge without a deadlock.
            std::lock_guard lock(m_apiMutex);
            deliver = m_api.post;
        }
        if (deliver)
            deliver(port, text.c_str());
    }

    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    std::mutex m_apiMutex;
    StandinNativeApi m_api{0, nullptr};
    // Used only on the core's thread, as is m_messagePort, hence no lock.
    std::unordered_map<std::string, ReplyPort> m_replyPorts;
    std::optional<std::int64_t> m_messagePort;
    CoreRuntime m_runtime;
    std::thread m_thread;
};

std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}

}  // namespace
}  // namespace veskar::standin

using veskar::standin::LibraryCore;

extern "C" {

void initNativeApiBridge(void* api)
{
    if (api)
        LibraryCore::instance().setApi(*static_cast<const StandinNativeApi*>(api));
}

void quickStart(const char* homeDir, const char* updateConfigParams, const char* coreState, int64_t port)
{
    auto& core = LibraryCore::instance();
    // The captures copy the texts on the calling thread, before this returns and the host may
    // release its buffers.
    core.post([&core, home = veskar::standin::text(homeDir), params = veskar::standin::text(updateConfigParams),
                  state = veskar::standin::text(coreState), port] { core.quickStart(home, params, state, port); });
}

void invokeAction(const char* action, int64_t port)
{
    auto& core = LibraryCore::instance();
    core.post([&core, line = veskar::standin::text(action), port] { core.invoke(line, port); });
}

void attachInvokePort(int64_t)
{ }

void attachMessagePort(int64_t port)
{
    auto& core = LibraryCore::instance();
    core.post([&core, port] { core.setMessagePort(port); });
}

void startListener(void)
{
    auto& core = LibraryCore::instance();
    core.call([&core] {
        auto error = core.runtime().startListener();
        // The function returns nothing, so a failure to open the port shows only in the log.
        if (!error.empty())
            core.runtime().log().error(error);
        return 0;
    });
}

char* getAndroidVpnOptions(void)
{
    auto& core = LibraryCore::instance();
    auto options = core.call([&core] {
        const auto& state = core.runtime().model().appState();
        nlohmann::json vpn = state.value("vpn-props", nlohmann::json::object());
        nlohmann::ordered_json result = {{"enable", vpn.value("enable", true)},
            {"port", core.runtime().model().config().settings.mixedPort},
            {"accessControl", vpn.value("accessControl", nlohmann::json())},
            {"allowBypass", vpn.value("allowBypass", true)}, {"systemProxy", vpn.value("systemProxy", true)},
            {"bypassDomain", state.value("bypass-domain", nlohmann::json::array())}, {"ipv4Address", "172.19.0.1/30"},
            {"ipv6Address", vpn.value("ipv6", true) ? "fdfe:dcba:9876::1/126" : ""},
            {"routeAddress", nlohmann::json::array()}, {"dnsServerAddress", "172.19.0.2"}};
        return veskar::standin::encode(result);
    });
    return veskar::standin::copyText(options);
}

char* startTUN(int32_t fd)
{
    auto& core = LibraryCore::instance();
    core.call([&core, fd] {
        // The descriptor is only named in the log; it is neither read nor closed here.
        core.runtime().log().warning("the stand-in core runs no TUN device (descriptor " + std::to_string(fd) + ")");
        return 0;
    });
    return veskar::standin::copyText("");
}

void updateDns(const char* dns)
{
    auto& core = LibraryCore::instance();
    core.post(
        [&core, servers = veskar::standin::text(dns)] { core.runtime().log().info("system DNS servers: " + servers); });
}

void setFdMap(const char*)
{ }

void setProcessMap(const char*)
{ }

char* getCurrentProfileName(void)
{
    auto& core = LibraryCore::instance();
    auto name =
        core.call([&core] { return core.runtime().model().appState().value("current-profile-name", std::string()); });
    return veskar::standin::copyText(name);
}

char* getTraffic(void)
{
    auto& core = LibraryCore::instance();
    auto traffic =
        core.call([&core] { return veskar::standin::encode(core.runtime().connections().lastSecondTraffic()); });
    return veskar::standin::copyText(traffic);
}

void freeCString(char* text)
{
    std::free(text);
}

}  // extern "C"
