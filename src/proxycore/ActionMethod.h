#pragma once

#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string_view>

namespace veskar {

/// The actions of the core protocol. The order is part of the protocol: it decides how a
/// reply's data is read.
enum class ActionMethod {
    message,
    initClash,
    getIsInit,
    forceGc,
    shutdown,
    validateConfig,
    updateConfig,
    getProxies,
    changeProxy,
    getTraffic,
    getTotalTraffic,
    resetTraffic,
    asyncTestDelay,
    getConnections,
    closeConnections,
    closeConnection,
    getExternalProviders,
    getExternalProvider,
    updateGeoData,
    updateExternalProvider,
    sideLoadExternalProvider,
    startLog,
    stopLog,
    startListener,
    stopListener,
    getCountryCode,
    getMemory,
    getProfile,
    setFdMap,
    setProcessMap,
    setState,
    startTun,
    stopTun,
    getRunTime,
    updateDns,
    getAndroidVpnOptions,
    getCurrentProfileName,
};

inline constexpr int kActionMethodCount = 37;

/// How a reply's data is read.
enum class ReplyKind {
    event,  ///< the JSON text of a core event
    text,  ///< must be a JSON string
    boolean,  ///< must be true or false
    any,  ///< taken unchanged
};

/// One row of the action table.
struct ActionSpec {
    std::string_view name;
    ReplyKind kind;
    /// Whether this application sends it; the bridge refuses to send any other.
    bool sent;
    std::chrono::milliseconds timeout;
    /// The result when the core does not answer in time; the request line carries it as its
    /// "default-value".
    nlohmann::ordered_json timeoutValue;
};

const ActionSpec& actionSpec(ActionMethod method);
std::optional<ActionMethod> actionMethodFromName(std::string_view name);
/// "ActionMethod.<name>".
QString toString(ActionMethod method);

}  // namespace veskar
