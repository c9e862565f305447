#pragma once

#include "IsoTime.h"
#include "ProfileConfig.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace veskar::standin {

/// Where a connection goes: the upstream nodes to pass through, or direct, or refused.
struct Route {
    enum class Kind { direct, reject, proxy, unsupported };
    Kind kind = Kind::direct;
    std::vector<ProxyNode> hops;  // for Proxy: the nodes in the order the connection passes them
    std::vector<std::string> chains;  // as reported: the node first, then the groups around it
    std::string error;  // for Unsupported: why the stand-in cannot take this road
};

/// A provider file to fetch before a configuration can be applied.
struct ProviderDownload {
    std::string provider;
    std::string url;
    std::filesystem::path file;
};

/// A configuration on its way to being applied: the profile read (or, for a patch, the one
/// running), what is laid over it, and the provider files still to fetch.
struct UpdatePlan {
    bool isPatch = false;
    std::string profileId;
    nlohmann::json patch = nlohmann::json::object();
    nlohmann::json extended = nlohmann::json::object();
    ProfileConfig base;
    std::vector<ProviderDownload> downloads;
    std::map<std::string, nlohmann::json> subscriptionInfo;  // by provider, from the downloads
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

    /// First half of applying `UpdateConfigParams` (the parsed JSON object): reads the profile's
    /// file (a patch reads nothing and keeps the running profile) and lists the providers to
    /// fetch from this machine. Returns "" or the error.
    std::string planUpdate(const nlohmann::json& params, UpdatePlan& plan) const;
    /// Writes a fetched provider file whole and keeps its usage header. Returns "" or the error.
    std::string storeDownload(UpdatePlan& plan, const ProviderDownload& download, const std::string& body,
        const std::string& userInfo) const;
    /// Second half: loads the provider files, lays the patch over the profile, selects the nodes
    /// of the selected map and makes the result the running configuration. Returns "" or the
    /// error (and then the running configuration stays as it was); `notes` gets what was passed
    /// over on the way (nodes whose names were taken).
    std::string applyPlan(UpdatePlan plan, std::vector<std::string>& notes);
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

    /// Records a delay measurement with a test address (0 for a failed test) for a node or group.
    void recordDelay(const std::string& name, const std::string& url, int delayMs);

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
        std::string url;
    };
    struct ProviderState {
        std::filesystem::path file;
        int ruleCount = 0;
        nlohmann::json subscriptionInfo;  // null when the provider was not fetched
    };

    const GroupConfig* findGroup(const std::string& name) const;
    nlohmann::json historyJson(const std::string& name) const;
    nlohmann::json providerEntry(const ProviderConfig& provider) const;
    void resolve(const std::string& name, const std::string& host, Route& route, int depth) const;
    /// The last measurement of a node (for one test address when `url` is given), -1 when none.
    int lastDelay(const std::string& name, const std::string* url = nullptr) const;
    /// The test address a url-test or fallback group measures its members with.
    const std::string& groupTestUrl(const GroupConfig& group) const;
    std::filesystem::path providerFile(const std::string& profileId, const ProviderConfig& provider) const;

    Clock m_clock;
    bool m_initialised = false;
    std::filesystem::path m_homeDir;
    ProfileConfig m_base;  // the running profile with its provider nodes, before the patch
    ProfileConfig m_config;
    GroupConfig m_global;
    bool m_globalAdded = true;  // the profile has no GLOBAL group of its own
    std::string m_profileId;
    std::string m_testUrl;
    std::unordered_map<std::string, std::string> m_selected;
    std::unordered_map<std::string, std::deque<DelayRecord>> m_history;
    std::unordered_map<std::string, ProviderState> m_providers;
    nlohmann::json m_appState = nlohmann::json::object();
};

}  // namespace veskar::standin
