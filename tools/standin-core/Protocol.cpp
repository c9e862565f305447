#include "Protocol.h"

#include <unordered_map>

namespace veskar::standin {

std::optional<ReplyKind> replyKind(const std::string& method)
{
    static const std::unordered_map<std::string, ReplyKind> kinds {{"message", ReplyKind::Event},
        {"initClash", ReplyKind::Bool}, {"getIsInit", ReplyKind::Bool}, {"forceGc", ReplyKind::Any},
        {"shutdown", ReplyKind::Bool}, {"validateConfig", ReplyKind::Text},
        {"updateConfig", ReplyKind::Text}, {"getProxies", ReplyKind::Text},
        {"changeProxy", ReplyKind::Text}, {"getTraffic", ReplyKind::Text},
        {"getTotalTraffic", ReplyKind::Text}, {"resetTraffic", ReplyKind::Bool},
        {"asyncTestDelay", ReplyKind::Text}, {"getConnections", ReplyKind::Text},
        {"closeConnections", ReplyKind::Bool}, {"closeConnection", ReplyKind::Bool},
        {"getExternalProviders", ReplyKind::Text}, {"getExternalProvider", ReplyKind::Text},
        {"updateGeoData", ReplyKind::Text}, {"updateExternalProvider", ReplyKind::Text},
        {"sideLoadExternalProvider", ReplyKind::Text}, {"startLog", ReplyKind::Any},
        {"stopLog", ReplyKind::Any}, {"startListener", ReplyKind::Bool},
        {"stopListener", ReplyKind::Bool}, {"getCountryCode", ReplyKind::Text},
        {"getMemory", ReplyKind::Text}, {"getProfile", ReplyKind::Any}, {"setFdMap", ReplyKind::Any},
        {"setProcessMap", ReplyKind::Any}, {"setState", ReplyKind::Bool},
        {"startTun", ReplyKind::Any}, {"stopTun", ReplyKind::Any}, {"getRunTime", ReplyKind::Any},
        {"updateDns", ReplyKind::Any}, {"getAndroidVpnOptions", ReplyKind::Any},
        {"getCurrentProfileName", ReplyKind::Any}};
    auto it = kinds.find(method);
    if (it == kinds.end())
        return std::nullopt;
    return it->second;
}

nlohmann::ordered_json makeReply(const std::string& method, nlohmann::json data, const nlohmann::json& id)
{
    nlohmann::ordered_json reply;
    reply["method"] = method;
    reply["data"] = std::move(data);
    reply["id"] = id;
    return reply;
}

nlohmann::ordered_json makeEvent(const std::string& appMessage)
{
    return makeReply("message", appMessage, nullptr);
}

std::string encode(const nlohmann::ordered_json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string encode(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace veskar::standin
