#include "ProfileConfig.h"

#include "AsciiText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_set>

#include <yaml-cpp/yaml.h>

namespace veskar::standin {
namespace {

int lineOf(const YAML::Node& node) { return node.Mark().line + 1; }

[[noreturn]] void fail(const YAML::Node& node, const std::string& message)
{
    throw ProfileError(message, lineOf(node));
}

std::string scalarText(const YAML::Node& map, const char* key, const std::string& what)
{
    const YAML::Node value = map[key];
    if (!value || value.IsNull())
        fail(map, what + " has no " + key);
    if (!value.IsScalar())
        fail(value, what + ": " + key + " must be a text");
    return value.Scalar();
}

std::string optionalText(const YAML::Node& map, const char* key)
{
    const YAML::Node value = map[key];
    if (!value || value.IsNull())
        return {};
    if (!value.IsScalar())
        fail(value, std::string(key) + " must be a text");
    return value.Scalar();
}

template<typename T>
T optionalValue(const YAML::Node& map, const char* key, T fallback)
{
    const YAML::Node value = map[key];
    if (!value || value.IsNull())
        return fallback;
    try {
        return value.as<T>();
    } catch (const YAML::Exception&) {
        fail(value, std::string(key) + " has a value of the wrong kind");
    }
}

std::vector<std::string> textList(const YAML::Node& map, const char* key, const std::string& what)
{
    const YAML::Node value = map[key];
    std::vector<std::string> list;
    if (!value || value.IsNull())
        return list;
    if (!value.IsSequence())
        fail(value, what + ": " + key + " must be a list");
    list.reserve(value.size());
    for (const YAML::Node& item : value) {
        if (!item.IsScalar())
            fail(item, what + ": every entry of " + key + " must be a text");
        list.push_back(item.Scalar());
    }
    return list;
}

nlohmann::json toJson(const YAML::Node& node)
{
    switch (node.Type()) {
    case YAML::NodeType::Map: {
        nlohmann::json object = nlohmann::json::object();
        for (const auto& entry : node)
            object[entry.first.as<std::string>()] = toJson(entry.second);
        return object;
    }
    case YAML::NodeType::Sequence: {
        nlohmann::json array = nlohmann::json::array();
        for (const YAML::Node& item : node)
            array.push_back(toJson(item));
        return array;
    }
    case YAML::NodeType::Scalar: {
        const std::string& text = node.Scalar();
        if (node.Tag() == "!")  // quoted: always a text
            return text;
        if (text == "true" || text == "false")
            return text == "true";
        bool digits = !text.empty() && text.size() < 10
            && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
        if (digits)
            return std::stoi(text);
        return text;
    }
    default:
        return nullptr;
    }
}

// The YAML document of a text; a syntax error names its line, after `context`.
YAML::Node loadYaml(const std::string& text, const std::string& context)
{
    try {
        return YAML::Load(text);
    } catch (const YAML::ParserException& error) {
        throw ProfileError(context + error.msg, error.mark.line + 1);
    }
}

// The start of every named entry: a mapping with a name. Gives how messages name the entry.
std::string readNamedEntry(
    const YAML::Node& item, const std::string& kind, int& line, std::string& name)
{
    if (!item.IsMap())
        fail(item, "every " + kind + " must be a mapping");
    line = lineOf(item);
    name = scalarText(item, "name", "a " + kind);
    return kind + " \"" + name + "\"";
}

ProxyNode readProxy(const YAML::Node& item)
{
    ProxyNode node;
    const std::string what = readNamedEntry(item, "proxy", node.line, node.name);
    node.type = lower(scalarText(item, "type", what));
    node.server = scalarText(item, "server", what);
    const YAML::Node port = item["port"];
    if (!port || port.IsNull())
        fail(item, what + " has no port");
    try {
        node.port = port.as<int>();
    } catch (const YAML::Exception&) {
        fail(port, what + ": port must be a number");
    }
    if (node.port < 1 || node.port > 65535)
        fail(port, what + ": port " + std::to_string(node.port) + " is out of range");
    node.username = optionalText(item, "username");
    node.password = optionalText(item, "password");
    node.udp = optionalValue(item, "udp", false);
    node.tls = optionalValue(item, "tls", false);
    return node;
}

// Every entry of the list under `key`, each read by `read`; none when the key is absent or
// null, a failure when it holds anything but a list.
template<typename Read>
auto readList(const YAML::Node& map, const char* key, Read read) -> std::vector<decltype(read(map))>
{
    std::vector<decltype(read(map))> list;
    const YAML::Node items = map[key];
    if (!items || items.IsNull())
        return list;
    if (!items.IsSequence())
        fail(items, std::string(key) + " must be a list");
    list.reserve(items.size());
    for (const YAML::Node& item : items)
        list.push_back(read(item));
    return list;
}

std::vector<ProxyNode> readProxies(const YAML::Node& root, const std::string& provider)
{
    return readList(root, "proxies", [&](const YAML::Node& item) {
        ProxyNode node = readProxy(item);
        node.provider = provider;
        return node;
    });
}

Rule readRule(const YAML::Node& item)
{
    if (!item.IsScalar())
        fail(item, "every rule must be a text");
    Rule rule;
    try {
        rule = Rule::parse(item.Scalar());
    } catch (const std::invalid_argument& error) {
        fail(item, error.what());
    }
    rule.line = lineOf(item);
    return rule;
}

bool isGroupType(const std::string& type)
{
    constexpr std::array kGroupTypes {"select", "url-test", "fallback", "load-balance", "relay"};
    return std::find(kGroupTypes.begin(), kGroupTypes.end(), type) != kGroupTypes.end();
}

GroupConfig readGroup(const YAML::Node& item)
{
    GroupConfig group;
    const std::string what = readNamedEntry(item, "proxy group", group.line, group.name);
    group.type = scalarText(item, "type", what);
    if (!isGroupType(group.type))
        fail(item["type"], what + " has the unknown type " + group.type);
    group.proxies = textList(item, "proxies", what);
    group.use = textList(item, "use", what);
    if (group.proxies.empty() && group.use.empty())
        fail(item, what + " has no proxies");
    group.url = optionalText(item, "url");
    if (const YAML::Node hidden = item["hidden"]; hidden && !hidden.IsNull())
        group.hidden = optionalValue(item, "hidden", false);
    group.icon = optionalText(item, "icon");
    return group;
}

void readProviders(const YAML::Node& root, const char* key, const char* kind,
    std::vector<ProviderConfig>& out)
{
    const YAML::Node providers = root[key];
    if (!providers || providers.IsNull())
        return;
    if (!providers.IsMap())
        fail(providers, std::string(key) + " must be a mapping");
    for (const auto& entry : providers) {
        ProviderConfig provider;
        provider.name = entry.first.as<std::string>();
        provider.kind = kind;
        const YAML::Node& body = entry.second;
        if (!body.IsMap())
            fail(body, "provider \"" + provider.name + "\" must be a mapping");
        provider.vehicle = scalarText(body, "type", "provider \"" + provider.name + "\"");
        provider.path = optionalText(body, "path");
        provider.url = optionalText(body, "url");
        out.push_back(std::move(provider));
    }
}

void readSettings(const YAML::Node& root, CoreSettings& settings)
{
    settings.mixedPort = optionalValue(root, "mixed-port", settings.mixedPort);
    settings.mode = lower(optionalValue<std::string>(root, "mode", settings.mode));
    settings.allowLan = optionalValue(root, "allow-lan", settings.allowLan);
    settings.logLevel = lower(optionalValue<std::string>(root, "log-level", settings.logLevel));
    settings.ipv6 = optionalValue(root, "ipv6", settings.ipv6);
    if (const YAML::Node hosts = root["hosts"]; hosts && hosts.IsMap()) {
        for (const auto& entry : hosts) {
            if (entry.second.IsScalar())
                settings.hosts[lower(entry.first.as<std::string>())] = entry.second.Scalar();
        }
    }
    if (const YAML::Node dns = root["dns"]; dns && dns.IsMap())
        settings.dns = toJson(dns);
    if (const YAML::Node tun = root["tun"]; tun && tun.IsMap())
        settings.tun = toJson(tun);
    if (const YAML::Node geox = root["geox-url"]; geox && geox.IsMap())
        settings.geoxUrl = toJson(geox);
}

}  // namespace

ProfileError::ProfileError(const std::string& message, int line)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message)
    , m_line(line)
{
}

bool isBuiltinTarget(const std::string& name)
{
    return name == "DIRECT" || name == "REJECT" || name == "REJECT-DROP";
}

ProfileConfig ProfileConfig::parse(const std::string& text)
{
    const YAML::Node root = loadYaml(text, {});
    ProfileConfig config;
    if (!root || root.IsNull())
        return config;  // an empty profile runs with the built-in targets only
    if (!root.IsMap())
        fail(root, "a profile must be a mapping");
    readSettings(root, config.settings);
    config.proxies = readProxies(root, {});
    config.groups = readList(root, "proxy-groups", readGroup);
    readProviders(root, "proxy-providers", "Proxy", config.providers);
    readProviders(root, "rule-providers", "Rule", config.providers);
    config.rules = readList(root, "rules", readRule);
    config.index();
    return config;
}

std::string ProfileConfig::validate(const std::string& text)
{
    try {
        parse(text);
        return {};
    } catch (const ProfileError& error) {
        return error.what();
    } catch (const YAML::Exception& error) {
        return error.mark.line >= 0 ? "line " + std::to_string(error.mark.line + 1) + ": " + error.msg
                                    : std::string(error.msg);
    }
}

void ProfileConfig::addProviderNodes(const std::string& provider, const std::string& text)
{
    const YAML::Node root = loadYaml(text, "provider \"" + provider + "\": ");
    if (!root || !root.IsMap())
        throw ProfileError("provider \"" + provider + "\" must hold a mapping with proxies", 0);
    try {
        auto nodes = readProxies(root, provider);
        proxies.insert(proxies.end(), nodes.begin(), nodes.end());
    } catch (const ProfileError& error) {
        throw ProfileError("provider \"" + provider + "\": " + error.what(), 0);
    }
}

void ProfileConfig::applyPatch(const nlohmann::json& patch, bool overrideDns)
{
    if (!patch.is_object())
        throw ProfileError("the settings patch must be an object", 0);
    try {
        auto take = [&](const char* key, auto& field) {
            if (auto it = patch.find(key); it != patch.end() && !it->is_null())
                it->get_to(field);
        };
        take("mixed-port", settings.mixedPort);
        take("mode", settings.mode);
        take("allow-lan", settings.allowLan);
        take("log-level", settings.logLevel);
        take("ipv6", settings.ipv6);
        if (auto it = patch.find("hosts"); it != patch.end() && it->is_object()) {
            for (const auto& [host, address] : it->items())
                settings.hosts[lower(host)] = address.get<std::string>();
        }
        if (auto it = patch.find("tun"); it != patch.end() && it->is_object())
            settings.tun = *it;
        if (auto it = patch.find("dns"); overrideDns && it != patch.end() && it->is_object())
            settings.dns = *it;
        if (auto it = patch.find("geox-url"); it != patch.end() && it->is_object())
            settings.geoxUrl.update(*it);
        if (auto it = patch.find("proxy-groups"); it != patch.end() && it->is_array()) {
            for (const auto& item : *it) {
                GroupConfig group;
                group.name = item.at("name").get<std::string>();
                group.type = item.at("type").get<std::string>();
                if (!isGroupType(group.type))
                    throw ProfileError("patch group \"" + group.name + "\" has the unknown type " + group.type, 0);
                if (auto p = item.find("proxies"); p != item.end() && p->is_array())
                    p->get_to(group.proxies);
                if (auto u = item.find("use"); u != item.end() && u->is_array())
                    u->get_to(group.use);
                if (auto u = item.find("url"); u != item.end() && u->is_string())
                    group.url = u->get<std::string>();
                if (auto h = item.find("hidden"); h != item.end() && h->is_boolean())
                    group.hidden = h->get<bool>();
                if (auto i = item.find("icon"); i != item.end() && i->is_string())
                    group.icon = i->get<std::string>();
                auto same = std::find_if(groups.begin(), groups.end(),
                    [&](const GroupConfig& g) { return g.name == group.name; });
                if (same != groups.end())
                    *same = std::move(group);
                else
                    groups.push_back(std::move(group));
            }
        }
        if (auto it = patch.find("rule"); it != patch.end() && it->is_array() && !it->empty()) {
            std::vector<Rule> patchRules;
            for (const auto& item : *it)
                patchRules.push_back(Rule::parse(item.get<std::string>()));
            rules.insert(rules.begin(), patchRules.begin(), patchRules.end());
        }
    } catch (const nlohmann::json::exception& error) {
        throw ProfileError(std::string("the settings patch is malformed: ") + error.what(), 0);
    } catch (const std::invalid_argument& error) {
        throw ProfileError(std::string("the settings patch has a bad rule: ") + error.what(), 0);
    }
    settings.mode = lower(settings.mode);
    settings.logLevel = lower(settings.logLevel);
    if (settings.mixedPort < 0 || settings.mixedPort > 65535)
        throw ProfileError("mixed port " + std::to_string(settings.mixedPort) + " is out of range", 0);
    index();
}

void ProfileConfig::index()
{
    m_proxyIndex.clear();
    m_groupIndex.clear();
    m_proxyIndex.reserve(proxies.size());
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        if (isBuiltinTarget(proxies[i].name) || !m_proxyIndex.emplace(proxies[i].name, i).second)
            throw ProfileError("the proxy name \"" + proxies[i].name + "\" is used twice", proxies[i].line);
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (isBuiltinTarget(groups[i].name) || m_proxyIndex.contains(groups[i].name)
            || !m_groupIndex.emplace(groups[i].name, i).second)
            throw ProfileError("the proxy group name \"" + groups[i].name + "\" is used twice", groups[i].line);
    }
    std::unordered_set<std::string> proxyProviders;
    for (const auto& provider : providers) {
        if (provider.kind == "Proxy")
            proxyProviders.insert(provider.name);
    }
    auto exists = [&](const std::string& name) {
        return isBuiltinTarget(name) || m_proxyIndex.contains(name) || m_groupIndex.contains(name);
    };
    for (const auto& group : groups) {
        for (const auto& member : group.proxies) {
            if (!exists(member))
                throw ProfileError("proxy group \"" + group.name + "\" lists \"" + member
                        + "\", which is neither a proxy nor a group",
                    group.line);
        }
        for (const auto& provider : group.use) {
            if (!proxyProviders.contains(provider))
                throw ProfileError(
                    "proxy group \"" + group.name + "\" uses the unknown provider \"" + provider + "\"", group.line);
        }
    }
    for (const auto& rule : rules) {
        if (!exists(rule.target))
            throw ProfileError("rule " + rule.text() + " routes to the unknown target \"" + rule.target + "\"",
                rule.line);
    }
}

const ProxyNode* ProfileConfig::findProxy(const std::string& name) const
{
    auto it = m_proxyIndex.find(name);
    return it == m_proxyIndex.end() ? nullptr : &proxies[it->second];
}

const GroupConfig* ProfileConfig::findGroup(const std::string& name) const
{
    auto it = m_groupIndex.find(name);
    return it == m_groupIndex.end() ? nullptr : &groups[it->second];
}

std::vector<std::string> ProfileConfig::members(const GroupConfig& group) const
{
    std::vector<std::string> list = group.proxies;
    for (const auto& provider : group.use) {
        for (const auto& node : proxies) {
            if (node.provider == provider)
                list.push_back(node.name);
        }
    }
    return list;
}

}  // namespace veskar::standin
