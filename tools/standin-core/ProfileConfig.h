#pragma once

#include "Rule.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace YAML {
class Node;
}

namespace veskar::standin {

/// A problem in a profile, with the 1-based line it was found on (0 when unknown).
class ProfileError : public std::runtime_error {
public:
    ProfileError(const std::string& message, int line);
    int line() const { return m_line; }

private:
    int m_line;
};

struct ProxyNode {
    std::string name;
    std::string type;  // the profile's type text: socks5, http, ss, ...
    std::string server;
    int port = 0;
    std::string username;
    std::string password;
    bool udp = false;
    bool tls = false;
    std::string provider;  // the proxy provider it came from, empty for the profile's own
    int line = 0;
};

struct GroupConfig {
    std::string name;
    std::string type;  // select, url-test, fallback, load-balance, relay
    std::vector<std::string> proxies;
    std::vector<std::string> use;  // proxy providers whose nodes join the group
    bool includeAll = false;  // every node of the profile and its providers joins the group
    std::string url;
    std::optional<bool> hidden;
    std::string icon;
    int line = 0;
};

struct ProviderConfig {
    std::string name;
    std::string kind;  // "Proxy" or "Rule"
    std::string vehicle;  // file or http
    std::string path;  // relative to the profile's provider folder
    std::string url;
    std::string filter;  // proxy providers: only nodes whose name matches are taken
    std::shared_ptr<const std::regex> filterPattern;
    int line = 0;
};

/// The settings of a profile (and of the patch laid over it) that the stand-in runs or records.
struct CoreSettings {
    int mixedPort = 0;  // 0: the mixed listener is off
    std::string mode = "rule";
    bool allowLan = false;
    std::string logLevel = "info";
    bool ipv6 = true;
    std::map<std::string, std::string> hosts;
    nlohmann::json dns = nlohmann::json::object();
    nlohmann::json tun = nlohmann::json::object();
    nlohmann::json geoxUrl = nlohmann::json::object();
};

/// One parsed core configuration: nodes, groups, rules and providers, with name lookups.
class ProfileConfig {
public:
    /// Parses a profile's YAML text and checks its structure. Throws ProfileError.
    static ProfileConfig parse(const std::string& text);
    /// Checks a profile's text: "" when it is valid, else the problem and its line.
    static std::string validate(const std::string& text);

    CoreSettings settings;
    std::vector<ProxyNode> proxies;
    std::vector<GroupConfig> groups;
    std::vector<Rule> rules;
    std::vector<ProviderConfig> providers;

    /// Adds the nodes a proxy provider's file lists (YAML with a "proxies" list) that pass the
    /// provider's filter. A node whose name is taken already is left out; the returned lines
    /// say which. Throws ProfileError.
    std::vector<std::string> addProviderNodes(const ProviderConfig& provider, const std::string& text);
    /// Lays the patch of core settings (the JSON form the application sends) over this profile.
    /// Groups of the patch replace same-named ones, its rules go first. Throws ProfileError.
    void applyPatch(const nlohmann::json& patch, bool overrideDns);
    /// Rebuilds the name lookups and checks that every member and rule target exists.
    void index();

    const ProxyNode* findProxy(const std::string& name) const;
    const GroupConfig* findGroup(const std::string& name) const;
    /// Members of a group in order: its own list, then the nodes of the providers it uses (or,
    /// with include-all, every node not listed already).
    std::vector<std::string> members(const GroupConfig& group) const;

private:
    std::unordered_map<std::string, std::size_t> m_proxyIndex;
    std::unordered_map<std::string, std::size_t> m_groupIndex;
};

/// The names every configuration has without declaring them.
bool isBuiltinTarget(const std::string& name);
/// The built-in targets that refuse the connection.
bool isRejectTarget(const std::string& name);

}  // namespace veskar::standin
