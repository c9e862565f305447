/*
 * Holds one fixed row per core method with its wire name, reply kind and timeout details. Requests
 * look up a row by enum value, and replies are matched back from name to enum value. Both
 * directions rest on the rows standing in the same order as the enum.
 */
#include "proxycore/ActionMethod.h"

#include <array>

namespace veskar {

namespace {

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

// The defaults suit the short rows: `row("shutdown", ReplyKind::boolean)` gets `sent` false, 30
// seconds and a JSON null. The literal given as `timeoutValue` decides its JSON type, so `false`
// becomes a boolean and quoted text a string.
ActionSpec row(std::string_view name, ReplyKind kind, bool sent = false, std::chrono::milliseconds timeout = 30s,
    J timeoutValue = nullptr)
{
    return ActionSpec{name, kind, sent, timeout, std::move(timeoutValue)};
}

const std::array<ActionSpec, kActionMethodCount>& table()
{
    // Built on the first call and kept until the program ends. A new method needs its row at the
    // position of its enum value: the array size rejects surplus rows, but two swapped rows
    // compile and give each method the other's name and timeout.
    static const std::array<ActionSpec, kActionMethodCount> rows{
        row("message", ReplyKind::event),
        row("initClash", ReplyKind::boolean, true, 30s, false),
        row("getIsInit", ReplyKind::boolean, true, 30s, false),
        row("forceGc", ReplyKind::any, true, 30s, false),
        row("shutdown", ReplyKind::boolean),
        row("validateConfig", ReplyKind::text, true, 30s, ""),
        row("updateConfig", ReplyKind::text, true, 120s, ""),
        row("getProxies", ReplyKind::text, true, 5s, ""),
        row("changeProxy", ReplyKind::text, true, 30s, ""),
        row("getTraffic", ReplyKind::text, true, 30s, ""),
        row("getTotalTraffic", ReplyKind::text, true, 30s, ""),
        row("resetTraffic", ReplyKind::boolean, true, 30s, nullptr),
        // A delay test ends with a failed Delay built per request; its line carries "".
        row("asyncTestDelay", ReplyKind::text, true, 6s, ""),
        row("getConnections", ReplyKind::text, true, 30s, ""),
        row("closeConnections", ReplyKind::boolean, true, 30s, false),
        row("closeConnection", ReplyKind::boolean, true, 30s, false),
        row("getExternalProviders", ReplyKind::text, true, 30s, ""),
        row("getExternalProvider", ReplyKind::text, true, 30s, ""),
        row("updateGeoData", ReplyKind::text, true, 60s, ""),
        row("updateExternalProvider", ReplyKind::text),
        row("sideLoadExternalProvider", ReplyKind::text),
        row("startLog", ReplyKind::any, true, 30s, nullptr),
        row("stopLog", ReplyKind::any, true, 30s, false),
        row("startListener", ReplyKind::boolean, true, 30s, false),
        row("stopListener", ReplyKind::boolean, true, 30s, false),
        row("getCountryCode", ReplyKind::text),
        row("getMemory", ReplyKind::text),
        row("getProfile", ReplyKind::any),
        row("setFdMap", ReplyKind::any),
        row("setProcessMap", ReplyKind::any),
        row("setState", ReplyKind::boolean, true, 30s, false),
        row("startTun", ReplyKind::any),
        row("stopTun", ReplyKind::any),
        row("getRunTime", ReplyKind::any),
        row("updateDns", ReplyKind::any),
        row("getAndroidVpnOptions", ReplyKind::any),
        row("getCurrentProfileName", ReplyKind::any),
    };
    return rows;
}

}  // namespace

const ActionSpec& actionSpec(ActionMethod method)
{
    // The enum value is the index, without a range check: value 4 selects the fifth row,
    // "shutdown". The reference stays valid because the table is static.
    return table()[static_cast<std::size_t>(method)];
}

std::optional<ActionMethod> actionMethodFromName(std::string_view name)
{
    const auto& rows = table();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The match is exact and case-sensitive. The row's index is the enum value, the reverse of
        // `actionSpec`; an unknown name gives nothing, which `ActionResult::fromJson` turns into a
        // protocol error.
        if (rows[i].name == name) {
            return static_cast<ActionMethod>(i);
        }
    }
    return std::nullopt;
}

QString toString(ActionMethod method)
{
    const auto name = actionSpec(method).name;
    // The length is passed along because a string view promises no terminator. The result reads
    // like "ActionMethod.getTraffic".
    return QStringLiteral("ActionMethod.") + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace veskar
