#pragma once

#include "IsoTime.h"
#include "ProfileConfig.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace veskar::standin {

/// Where a connection goes: the upstream nodes to pass through, or direct, or refused.
struct Route {
    enum class Kind { Direct, Reject, Proxy, Unsupported };
    Kind kind = Kind::Direct;
    std::vector<ProxyNode> hops;  // for Proxy: the nodes in the order the connection passes them
    std::vector<std::string> chains;  // as reported: the node first, then the groups around it
    std::string error;  // for Unsupported: why the stand-in cannot take this road
    std::optional<ProxyNode> unsupportedNode;  // for Unsupported: the node it cannot speak
};

/// The core's state: home folder, the running configuration with its selections and delay
/// history, and the application's state record. Everything the action handler reads or changes.
class CoreModel {
public:
    using Clock = std::function<TimePoint()>;
    explicit CoreModel(Clock clock = [] { return std::chrono::system_clock::now(); });

    /// Makes the folder the core's home (creating it when missing). False when it cannot.
    bool initialise(const std::string& homeDir);
    bool isInitialised() const { return m_initialised; }
    const std::filesystem::path& homeDir() const { return m_homeDir; }

    /// Applies `UpdateConfigParams` (the parsed JSON object): reads the profile's file, lays the
    /// patch over it and selects the nodes of the selected map. Returns "" or the error; on an
    /// error the running configuration stays as it was.
    std::string applyUpdate(const nlohmann::json& params);
    const ProfileConfig& config() const { return m_config; }
    const std::string& testUrl() const { return m_testUrl; }

    /// Selects a member of a selector group. Returns "" or the error.
    std::string select(const std::string& group, const std::string& proxy);
    /// The member a group currently uses ("" for relay groups).
    std::string now(const GroupConfig& group) const;
    /// The group named "GLOBAL": the profile's own, or the selector the core adds over everything.
    const GroupConfig& globalGroup() const { return m_global; }

    /// The road to a target (a node, a group or a built-in), for a connection to `host`.
    Route route(const std::string& target, const std::string& host = {}) const;
    /// The road of a connection when no rule decides (modes global and direct) or a rule's target.
    Route routeForMode(const std::string& host, const Rule* matched) const;

    /// Records a delay measurement (0 for a failed test) for a node or group.
    void recordDelay(const std::string& name, int delayMs);

    /// The proxies map as the core reports it: every node and group by name.
    nlohmann::json proxiesJson() const;
    /// The providers of the running configuration, as the core reports them.
    nlohmann::json providersJson() const;
    /// One provider, or null when there is none of that name.
    nlohmann::json providerJson(const std::string& name) const;

    /// The application's state record (`CoreState`), as last set.
    void setAppState(const nlohmann::json& state) { m_appState = state; }
    const nlohmann::json& appState() const { return m_appState; }

    TimePoint currentTime() const { return m_clock(); }

private:
    /// `now` over the group's members, already listed.
    std::string now(const GroupConfig& group, const std::vector<std::string>& members) const;

    struct DelayRecord {
        TimePoint time;
        int delay = 0;
    };

    const GroupConfig* findGroup(const std::string& name) const;
    nlohmann::json historyJson(const std::string& name) const;
    nlohmann::json providerEntry(const ProviderConfig& provider) const;
    void resolve(const std::string& name, const std::string& host, Route& route, int depth) const;
    int lastDelay(const std::string& name) const;
    std::filesystem::path insideHome(const std::string& relative) const;

    Clock m_clock;
    bool m_initialised = false;
    std::filesystem::path m_homeDir;
    ProfileConfig m_config;
    GroupConfig m_global;
    std::string m_profileId;
    std::string m_testUrl;
    std::unordered_map<std::string, std::string> m_selected;
    std::unordered_map<std::string, std::deque<DelayRecord>> m_history;
    std::unordered_map<std::string, int> m_ruleProviderCounts;
    nlohmann::json m_appState = nlohmann::json::object();
};

}  // namespace veskar::standin
