/*
 * Maps method names to the kind of data their reply carries, builds the messages and turns them
 * into text. Replies and events share one form, since makeEvent() goes through makeReply(); the
 * result is then passed to encode().
 */
#include "Protocol.h"

#include <unordered_map>

namespace veskar::standin {

std::optional<ReplyKind> replyKind(const std::string& method)
{
    // Built once, on the first call. Names must match exactly, and an unknown one gives no value,
    // so callers can tell it from a method listed as ReplyKind::any.
    static const std::unordered_map<std::string, ReplyKind> kinds{{"message", ReplyKind::event},
        {"initClash", ReplyKind::boolean}, {"getIsInit", ReplyKind::boolean}, {"forceGc", ReplyKind::any},
        {"shutdown", ReplyKind::boolean}, {"validateConfig", ReplyKind::text}, {"updateConfig", ReplyKind::text},
        {"getProxies", ReplyKind::text}, {"changeProxy", ReplyKind::text}, {"getTraffic", ReplyKind::text},
        {"getTotalTraffic", ReplyKind::text}, {"resetTraffic", ReplyKind::boolean}, {"asyncTestDelay", ReplyKind::text},
        {"getConnections", ReplyKind::text}, {"closeConnections", ReplyKind::boolean},
        {"closeConnection", ReplyKind::boolean}, {"getExternalProviders", ReplyKind::text},
        {"getExternalProvider", ReplyKind::text}, {"updateGeoData", ReplyKind::text},
        {"updateExternalProvider", ReplyKind::text}, {"sideLoadExternalProvider", ReplyKind::text},
        {"startLog", ReplyKind::any}, {"stopLog", ReplyKind::any}, {"startListener", ReplyKind::boolean},
        {"stopListener", ReplyKind::boolean}, {"getCountryCode", ReplyKind::text}, {"getMemory", ReplyKind::text},
        {"getProfile", ReplyKind::any}, {"setFdMap", ReplyKind::any}, {"setProcessMap", ReplyKind::any},
        {"setState", ReplyKind::boolean}, {"startTun", ReplyKind::any}, {"stopTun", ReplyKind::any},
        {"getRunTime", ReplyKind::any}, {"updateDns", ReplyKind::any}, {"getAndroidVpnOptions", ReplyKind::any},
        {"getCurrentProfileName", ReplyKind::any}};
    auto it = kinds.find(method);
    if (it == kinds.end())
        return std::nullopt;
    return it->second;
}

nlohmann::ordered_json makeReply(const std::string& method, nlohmann::json data, const nlohmann::json& id)
{
    // The ordered type keeps the members as inserted: method, data, id. Plain json would sort them
    // as data, id, method.
    nlohmann::ordered_json reply;
    reply["method"] = method;
    reply["data"] = std::move(data);
    reply["id"] = id;
    return reply;
}

nlohmann::ordered_json makeEvent(const std::string& appMessage)
{
    // An event answers no request, so its id is null.
    return makeReply("message", appMessage, nullptr);
}

std::string encode(const nlohmann::ordered_json& value)
{
    // The indent of -1 keeps the text on one line. With `replace`, bytes that are not UTF-8 become
    // U+FFFD, where the default handler would throw.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string encode(const nlohmann::json& value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace veskar::standin
