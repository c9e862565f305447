#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veskar::standin {

class CoreLog;
class CoreModel;
class CoreServices;
class ConnectionRegistry;
struct UpdatePlan;

/// Turns one request line of the application into its reply, over the core's state.
/// Most replies are given at once; a delay test, and an apply that first fetches providers,
/// answer later through the callback, since they wait for the network. Applies run one after
/// another, in the order they arrived.
class ActionHandler {
public:
    using LateReply = std::function<void(const nlohmann::ordered_json& reply)>;

    ActionHandler(CoreModel& model, ConnectionRegistry& connections, CoreLog& log, CoreServices& services);

    /// Handles one line. Returns the reply object, or none when it will come through `late`
    /// (or, for a line that is no request, never).
    std::optional<nlohmann::ordered_json> handle(const std::string& line, const LateReply& late);
    /// The same for a line its caller has already read as JSON (`request` is discarded when the
    /// line is no JSON).
    std::optional<nlohmann::ordered_json> handle(const nlohmann::json& request, const std::string& line,
        const LateReply& late);

    /// How long a provider download may take.
    void setDownloadTimeout(std::chrono::milliseconds timeout) { m_downloadTimeout = timeout; }

private:
    struct PendingUpdate {
        std::string paramsText;
        nlohmann::json id;
        LateReply late;
    };

    nlohmann::json dispatch(const std::string& method, const nlohmann::json& data, const nlohmann::json& id,
        const LateReply& late, bool& deferred);
    /// Starts one apply: its result now, or none when it answers through `late`.
    std::optional<std::string> startUpdate(const PendingUpdate& update);
    std::string finishUpdate(UpdatePlan plan);
    void runQueuedUpdates();
    /// Downloads (or copies) a geo-data file from its address in the settings: the error now, or
    /// none when the reply comes through `late`.
    std::optional<std::string> updateGeoData(const std::string& paramsText, const nlohmann::json& id,
        const LateReply& late);
    /// Puts checked geo data in place of the file; "" or the error.
    std::string installGeoData(const std::string& type, const std::string& name, const std::string& bytes);
    void testDelay(const std::string& requestText, const nlohmann::json& id, const LateReply& late);

    CoreModel& m_model;
    ConnectionRegistry& m_connections;
    CoreLog& m_log;
    CoreServices& m_services;
    std::chrono::milliseconds m_downloadTimeout{15000};
    bool m_listenerWanted = false;  // between startListener and stopListener
    bool m_updating = false;  // an apply waits for its downloads
    std::deque<PendingUpdate> m_updates;
};

}  // namespace veskar::standin
