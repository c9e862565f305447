/*
 * Holds one fixed row per action method, with its name, the kind of reply it expects, its time-out
 * and the value that stands in for a missing reply. Lookups go both ways: actionSpec turns an
 * enumerator into an index, and actionMethodFromName turns the index of a matching name back into
 * an enumerator. Both work only while the rows stand in the order of the enumerators.
 */
#include "core/ActionMethod.h"

#include <array>

namespace veskar {

namespace {

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

// The defaults serve rows that give only a name and a kind: "shutdown" gets sent = false, 30 s and
// a null time-out value.
ActionSpec row(std::string_view name, ReplyKind kind, bool sent = false,
    std::chrono::milliseconds timeout = 30s, J timeoutValue = nullptr)
{
    return ActionSpec{name, kind, sent, timeout, std::move(timeoutValue)};
}

const std::array<ActionSpec, kActionMethodCount>& table()
{
    // Built once, on the first call, so the references actionSpec hands out stay valid while the
    // program runs. Swapping two rows still compiles, but gives each of the two methods the
    // other's name, reply kind and time-out.
    static const std::array<ActionSpec, kActionMethodCount> rows{
        row("message", ReplyKind::Event),
        row("initClash", ReplyKind::Bool, true, 30s, false),
        row("getIsInit", ReplyKind::Bool, true, 30s, false),
        row("forceGc", ReplyKind::Any, true, 30s, false),
        row("shutdown", ReplyKind::Bool),
        row("validateConfig", ReplyKind::Text, true, 30s, ""),
        row("updateConfig", ReplyKind::Text, true, 120s, ""),
        row("getProxies", ReplyKind::Text, true, 5s, ""),
        row("changeProxy", ReplyKind::Text, true, 30s, ""),
        row("getTraffic", ReplyKind::Text, true, 30s, ""),
        row("getTotalTraffic", ReplyKind::Text, true, 30s, ""),
        row("resetTraffic", ReplyKind::Bool, true, 30s, nullptr),
        // A delay test ends with a failed Delay built per request; its line carries "".
        row("asyncTestDelay", ReplyKind::Text, true, 6s, ""),
        row("getConnections", ReplyKind::Text, true, 30s, ""),
        row("closeConnections", ReplyKind::Bool, true, 30s, false),
        row("closeConnection", ReplyKind::Bool, true, 30s, false),
        row("getExternalProviders", ReplyKind::Text, true, 30s, ""),
        row("getExternalProvider", ReplyKind::Text, true, 30s, ""),
        row("updateGeoData", ReplyKind::Text, true, 60s, ""),
        row("updateExternalProvider", ReplyKind::Text),
        row("sideLoadExternalProvider", ReplyKind::Text),
        row("startLog", ReplyKind::Any, true, 30s, nullptr),
        row("stopLog", ReplyKind::Any, true, 30s, false),
        row("startListener", ReplyKind::Bool, true, 30s, false),
        row("stopListener", ReplyKind::Bool, true, 30s, false),
        row("getCountryCode", ReplyKind::Text),
        row("getMemory", ReplyKind::Text),
        row("getProfile", ReplyKind::Any),
        row("setFdMap", ReplyKind::Any),
        row("setProcessMap", ReplyKind::Any),
        row("setState", ReplyKind::Bool, true, 30s, false),
        row("startTun", ReplyKind::Any),
        row("stopTun", ReplyKind::Any),
        row("getRunTime", ReplyKind::Any),
        row("updateDns", ReplyKind::Any),
        row("getAndroidVpnOptions", ReplyKind::Any),
        row("getCurrentProfileName", ReplyKind::Any),
    };
    return rows;
}

}  // namespace

const ActionSpec& actionSpec(ActionMethod method)
{
    // The index is not range-checked, so `method` must be a real enumerator, not a number cast
    // from outside.
    return table()[static_cast<std::size_t>(method)];
}

// Compares exactly, including case. "initClash" matches at i = 1 and gives the enumerator of value
// 1; a name without a row gives nullopt.
std::optional<ActionMethod> actionMethodFromName(std::string_view name)
{
    const auto& rows = table();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name == name) {
            return static_cast<ActionMethod>(i);
        }
    }
    return std::nullopt;
}

QString toString(ActionMethod method)
{
    const auto name = actionSpec(method).name;
    // A string_view need not end in a null character, so the length is passed along. The row
    // "getProxies" gives "ActionMethod.getProxies".
    return QStringLiteral("ActionMethod.") + QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace veskar
