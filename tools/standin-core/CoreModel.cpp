#include "CoreModel.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace veskar::standin {
namespace {

constexpr std::size_t kHistoryLength = 10;
constexpr int kMaxDepth = 16;

std::string reportedGroupType(const std::string& type)
{
    if (type == "select")
        return "Selector";
    if (type == "url-test")
        return "URLTest";
    if (type == "fallback")
        return "Fallback";
    if (type == "load-balance")
        return "LoadBalance";
    return "Relay";
}

std::string reportedProxyType(const std::string& type)
{
    static const std::unordered_map<std::string, std::string> names {{"socks5", "Socks5"},
        {"http", "Http"}, {"ss", "Shadowsocks"}, {"ssr", "ShadowsocksR"}, {"vmess", "Vmess"},
        {"vless", "Vless"}, {"trojan", "Trojan"}, {"snell", "Snell"}, {"hysteria", "Hysteria"},
        {"hysteria2", "Hysteria2"}, {"tuic", "Tuic"}, {"wireguard", "WireGuard"},
        {"direct", "Direct"}};
    if (auto it = names.find(type); it != names.end())
        return it->second;
    std::string name = type;
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isSupportedNode(const ProxyNode& node)
{
    return node.type == "socks5" || (node.type == "http" && !node.tls);
}

}  // namespace

CoreModel::CoreModel(Clock clock)
    : m_clock(std::move(clock))
{
    m_config.index();
    m_global = {"GLOBAL", "select", {"DIRECT", "REJECT"}, {}, {}, {}, {}, 0};
}

bool CoreModel::initialise(const std::string& homeDir)
{
    if (homeDir.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(homeDir, error);
    if (!std::filesystem::is_directory(homeDir, error))
        return false;
    m_homeDir = std::filesystem::path(homeDir);
    m_initialised = true;
    return true;
}

std::filesystem::path CoreModel::insideHome(const std::string& relative) const
{
    std::filesystem::path path = m_homeDir / std::filesystem::path(relative);
    auto normal = path.lexically_normal();
    auto home = m_homeDir.lexically_normal();
    auto [homeEnd, pathIt] = std::mismatch(home.begin(), home.end(), normal.begin(), normal.end());
    // A trailing empty element (home ending in a separator) does not count.
    bool inside = homeEnd == home.end() || (std::next(homeEnd) == home.end() && homeEnd->empty());
    if (!inside || normal == home)
        throw ProfileError("the path \"" + relative + "\" leaves the core's home folder", 0);
    return normal;
}

std::string CoreModel::applyUpdate(const nlohmann::json& params)
{
    if (!m_initialised)
        return "the core is not initialised";
    try {
        if (!params.is_object())
            return "the update parameters must be an object";
        std::string profileId = params.value("profile-id", std::string());
        nlohmann::json patch = params.value("config", nlohmann::json::object());
        nlohmann::json extended = params.value("params", nlohmann::json::object());
        if (patch.is_null())
            patch = nlohmann::json::object();
        if (!extended.is_object())
            extended = nlohmann::json::object();
        bool overrideDns = extended.value("override-dns", false);
        static const std::regex idPattern("[A-Za-z0-9_-]+");
        ProfileConfig next;
        if (!profileId.empty()) {
            if (!std::regex_match(profileId, idPattern))
                return "the profile id \"" + profileId + "\" is not valid";
            auto file = m_homeDir / "profiles" / (profileId + ".yaml");
            auto text = readFile(file);
            if (!text)
                return "the profile file " + file.string() + " cannot be read";
            next = ProfileConfig::parse(*text);
        }
        std::unordered_map<std::string, int> ruleCounts;
        for (const auto& provider : next.providers) {
            if (provider.path.empty())
                continue;
            auto path = insideHome(provider.path);
            auto text = readFile(path);
            if (!text) {
                if (provider.vehicle == "file")
                    return "provider \"" + provider.name + "\": the file " + path.string()
                        + " cannot be read";
                continue;  // an http provider that was never downloaded: the stand-in is offline
            }
            if (provider.kind == "Proxy") {
                next.addProviderNodes(provider.name, *text);
            } else {
                auto lines = std::count(text->begin(), text->end(), '\n');
                ruleCounts[provider.name] = static_cast<int>(lines);
            }
        }
        next.applyPatch(patch, overrideDns);

        GroupConfig global;
        if (const GroupConfig* own = next.findGroup("GLOBAL")) {
            global = *own;
        } else {
            global = {"GLOBAL", "select", {}, {}, {}, {}, {}, 0};
            global.proxies.reserve(next.groups.size() + next.proxies.size() + 2);
            for (const auto& group : next.groups)
                global.proxies.push_back(group.name);
            global.proxies.push_back("DIRECT");
            global.proxies.push_back("REJECT");
            for (const auto& node : next.proxies)
                global.proxies.push_back(node.name);
        }

        bool keepSelections = extended.value("is-patch", false) && profileId == m_profileId;
        m_config = std::move(next);
        m_global = std::move(global);
        m_profileId = profileId;
        m_ruleProviderCounts = std::move(ruleCounts);
        m_testUrl = extended.value("test-url", std::string());
        if (!keepSelections)
            m_selected.clear();
        if (auto map = extended.find("selected-map"); map != extended.end() && map->is_object()) {
            for (const auto& [group, proxy] : map->items()) {
                if (proxy.is_string())
                    select(group, proxy.get<std::string>());  // stale entries are skipped
            }
        }
        return {};
    } catch (const ProfileError& error) {
        return error.what();
    } catch (const nlohmann::json::exception& error) {
        return std::string("the update parameters are malformed: ") + error.what();
    }
}

const GroupConfig* CoreModel::findGroup(const std::string& name) const
{
    if (name == "GLOBAL")
        return &m_global;
    return m_config.findGroup(name);
}

std::string CoreModel::select(const std::string& groupName, const std::string& proxy)
{
    const GroupConfig* group = findGroup(groupName);
    if (!group)
        return "no proxy group named \"" + groupName + "\"";
    if (group->type != "select")
        return "proxy group \"" + groupName + "\" is not a selector";
    auto members = m_config.members(*group);
    if (std::find(members.begin(), members.end(), proxy) == members.end())
        return "proxy group \"" + groupName + "\" has no member \"" + proxy + "\"";
    m_selected[groupName] = proxy;
    return {};
}

int CoreModel::lastDelay(const std::string& name) const
{
    auto it = m_history.find(name);
    if (it == m_history.end() || it->second.empty())
        return -1;
    return it->second.back().delay;
}

std::string CoreModel::now(const GroupConfig& group) const
{
    if (group.type == "relay")
        return {};
    return now(group, m_config.members(group));
}

std::string CoreModel::now(const GroupConfig& group, const std::vector<std::string>& members) const
{
    if (group.type == "relay")
        return {};
    if (members.empty())
        return {};
    if (group.type == "select") {
        auto it = m_selected.find(group.name);
        return it != m_selected.end() ? it->second : members.front();
    }
    if (group.type == "url-test") {
        std::string best = members.front();
        int bestDelay = 0;
        for (const auto& member : members) {
            int delay = lastDelay(member);
            if (delay > 0 && (bestDelay == 0 || delay < bestDelay)) {
                best = member;
                bestDelay = delay;
            }
        }
        return best;
    }
    if (group.type == "fallback") {
        for (const auto& member : members) {
            if (lastDelay(member) != 0)  // untested or alive
                return member;
        }
    }
    return members.front();
}

void CoreModel::resolve(const std::string& name, const std::string& host, Route& route, int depth) const
{
    if (depth > kMaxDepth) {
        route.kind = Route::Kind::Unsupported;
        route.error = "proxy groups refer to each other in a loop";
        return;
    }
    if (name == "DIRECT") {
        route.chains.push_back(name);
        return;
    }
    if (isBuiltinTarget(name)) {
        route.kind = Route::Kind::Reject;
        route.chains.push_back(name);
        return;
    }
    if (const ProxyNode* node = m_config.findProxy(name)) {
        route.chains.push_back(name);
        if (!isSupportedNode(*node)) {
            route.kind = Route::Kind::Unsupported;
            route.error = "the stand-in core cannot speak " + node->type + (node->tls ? " over TLS" : "")
                + " (node \"" + name + "\")";
            route.unsupportedNode = *node;
            return;
        }
        if (route.kind == Route::Kind::Direct)
            route.kind = Route::Kind::Proxy;
        route.hops.push_back(*node);
        return;
    }
    const GroupConfig* group = findGroup(name);
    if (!group) {
        route.kind = Route::Kind::Unsupported;
        route.error = "no proxy or group named \"" + name + "\"";
        return;
    }
    if (group->type == "relay") {
        for (const auto& member : m_config.members(*group)) {
            Route inner;
            resolve(member, host, inner, depth + 1);
            if (inner.kind == Route::Kind::Reject || inner.kind == Route::Kind::Unsupported) {
                route.kind = inner.kind;
                route.error = inner.error;
                route.chains = inner.chains;
                return;
            }
            route.hops.insert(route.hops.end(), inner.hops.begin(), inner.hops.end());
            if (!inner.hops.empty())
                route.kind = Route::Kind::Proxy;
        }
        std::vector<std::string> chains;
        for (auto it = route.hops.rbegin(); it != route.hops.rend(); ++it)
            chains.push_back(it->name);
        if (chains.empty())
            chains.push_back("DIRECT");
        route.chains.insert(route.chains.end(), chains.begin(), chains.end());
        route.chains.push_back(name);
        return;
    }
    std::string member;
    if (group->type == "load-balance") {
        auto members = m_config.members(*group);
        member = members.empty() ? std::string() : members[std::hash<std::string>()(host) % members.size()];
    } else {
        member = now(*group);
    }
    resolve(member, host, route, depth + 1);
    if (route.kind != Route::Kind::Unsupported || !route.chains.empty())
        route.chains.push_back(name);
}

Route CoreModel::route(const std::string& target, const std::string& host) const
{
    Route route;
    resolve(target, host, route, 0);
    return route;
}

Route CoreModel::routeForMode(const std::string& host, const Rule* matched) const
{
    const std::string& mode = m_config.settings.mode;
    if (mode == "direct")
        return route("DIRECT", host);
    if (mode == "global")
        return route("GLOBAL", host);
    return route(matched ? matched->target : "DIRECT", host);
}

void CoreModel::recordDelay(const std::string& name, int delayMs)
{
    auto& history = m_history[name];
    history.push_back({m_clock(), delayMs});
    while (history.size() > kHistoryLength)
        history.pop_front();
}

nlohmann::json CoreModel::historyJson(const std::string& name) const
{
    nlohmann::json list = nlohmann::json::array();
    if (auto it = m_history.find(name); it != m_history.end()) {
        for (const auto& record : it->second)
            list.push_back({{"time", isoTime(record.time)}, {"delay", record.delay}});
    }
    return list;
}

nlohmann::json CoreModel::proxiesJson() const
{
    nlohmann::json proxies = nlohmann::json::object();
    auto builtin = [&](const std::string& name, const char* type) {
        proxies[name] = {{"name", name}, {"type", type}, {"udp", true}, {"alive", true},
            {"history", historyJson(name)}};
    };
    builtin("DIRECT", "Direct");
    builtin("REJECT", "Reject");
    for (const auto& node : m_config.proxies) {
        proxies[node.name] = {{"name", node.name}, {"type", reportedProxyType(node.type)},
            {"udp", node.udp}, {"alive", lastDelay(node.name) != 0},
            {"history", historyJson(node.name)}};
    }
    auto addGroup = [&](const GroupConfig& group) {
        std::vector<std::string> members = m_config.members(group);
        std::string current = now(group, members);
        nlohmann::json entry = {{"name", group.name}, {"type", reportedGroupType(group.type)},
            {"all", std::move(members)}, {"now", std::move(current)}, {"udp", true},
            {"alive", true}, {"history", historyJson(group.name)}};
        if (!group.url.empty())
            entry["testUrl"] = group.url;
        if (group.hidden)
            entry["hidden"] = *group.hidden;
        if (!group.icon.empty())
            entry["icon"] = group.icon;
        proxies[group.name] = std::move(entry);
    };
    for (const auto& group : m_config.groups)
        addGroup(group);
    if (!m_config.findGroup("GLOBAL"))
        addGroup(m_global);
    return proxies;
}

nlohmann::json CoreModel::providerEntry(const ProviderConfig& provider) const
{
    int count = 0;
    if (provider.kind == "Proxy") {
        count = static_cast<int>(std::count_if(m_config.proxies.begin(), m_config.proxies.end(),
            [&](const ProxyNode& node) { return node.provider == provider.name; }));
    } else if (auto it = m_ruleProviderCounts.find(provider.name); it != m_ruleProviderCounts.end()) {
        count = it->second;
    }
    TimePoint updated {};
    if (!provider.path.empty()) {
        std::error_code error;
        auto path = m_homeDir / provider.path;
        auto written = std::filesystem::last_write_time(path, error);
        if (!error)
            updated = std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written));
    }
    return {{"name", provider.name}, {"type", provider.kind}, {"path", provider.path},
        {"count", count}, {"vehicle-type", provider.vehicle == "http" ? "HTTP" : "File"},
        {"update-at", isoTime(updated)}};
}

nlohmann::json CoreModel::providersJson() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& provider : m_config.providers)
        list.push_back(providerEntry(provider));
    return list;
}

nlohmann::json CoreModel::providerJson(const std::string& name) const
{
    for (const auto& provider : m_config.providers) {
        if (provider.name == name)
            return providerEntry(provider);
    }
    return nullptr;
}

}  // namespace veskar::standin
