#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace veskar::standin {

class CoreLog;
class CoreModel;
class CoreServices;
class ConnectionRegistry;

/// Turns one request line of the application into its reply, over the core's state.
/// Every reply but that of a delay test is given at once; a delay test answers later through
/// the callback, since it waits for the network.
class ActionHandler {
public:
    using LateReply = std::function<void(const nlohmann::ordered_json& reply)>;

    ActionHandler(CoreModel& model, ConnectionRegistry& connections, CoreLog& log, CoreServices& services);

    /// Handles one line. Returns the reply object, or none when it will come through `late`.
    std::optional<nlohmann::ordered_json> handle(const std::string& line, const LateReply& late);
    /// The same for a line its caller has already read as JSON (`request` is discarded when the
    /// line is no JSON).
    std::optional<nlohmann::ordered_json> handle(
        const nlohmann::json& request, const std::string& line, const LateReply& late);

private:
    nlohmann::json dispatch(const std::string& method, const nlohmann::json& data,
        const nlohmann::json& id, const LateReply& late, bool& deferred);
    std::string updateConfig(const std::string& paramsText);
    std::string updateGeoData(const std::string& paramsText);
    void testDelay(const std::string& requestText, const nlohmann::json& id, const LateReply& late);

    CoreModel& m_model;
    ConnectionRegistry& m_connections;
    CoreLog& m_log;
    CoreServices& m_services;
};

}  // namespace veskar::standin
