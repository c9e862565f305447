/*
 * Turns the YAML text of a profile into settings, proxies, groups, rules and providers, and
 * refuses text whose structure or names do not hold together. Small helpers read single nodes and
 * throw ProfileError with the line of the node at fault; parse() runs them section by section and
 * ends with index(), which checks names across the sections. addProviderNodes() and applyPatch()
 * change a parsed profile afterwards. The name lookups hold positions in the proxies and groups
 * vectors, so index() has to run again after those vectors change and before the next lookup.
 */
#include "ProfileConfig.h"

#include "AsciiText.h"
#include "Utf8Text.h"
#include "YamlMap.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <unordered_set>

namespace veskar::standin {
namespace {

// YAML marks count lines from 0, so one is added. A node without a position has the mark line -1
// and gives 0, which ProfileError takes as "unknown".
int lineOf(const YAML::Node& node)
{
    return node.Mark().line + 1;
}

[[noreturn]] void fail(const YAML::Node& node, const std::string& message)
{
    throw ProfileError(message, lineOf(node));
}

[[noreturn]] void fail(const YamlMap& map, const std::string& message)
{
    throw ProfileError(message, map.line());
}

// True for a missing key as well as for a key written without a value ("port:"). The missing case
// is tested first because IsNull() throws on an invalid node.
bool isAbsent(const YAML::Node& value)
{
    return !value || value.IsNull();
}

// A missing value has no line of its own, so that failure names the line of the mapping; a list or
// mapping in its place is reported at the value. A quoted empty text passes, since it is neither
// missing nor null.
std::string scalarText(const YamlMap& map, const char* key, const std::string& what)
{
    const YAML::Node value = map[key];
    if (isAbsent(value))
        fail(map, what + " has no " + key);
    if (!value.IsScalar())
        fail(value, what + ": " + key + " must be a text");
    return value.Scalar();
}

std::string optionalText(const YamlMap& map, const char* key)
{
    const YAML::Node value = map[key];
    if (isAbsent(value))
        return {};
    if (!value.IsScalar())
        fail(value, std::string(key) + " must be a text");
    return value.Scalar();
}

// The fallback also fixes the type to convert to. A value that is present but does not convert is
// a failure, not a reason to use the fallback.
template<typename T> T optionalValue(const YamlMap& map, const char* key, T fallback)
{
    const YAML::Node value = map[key];
    if (isAbsent(value))
        return fallback;
    try {
        return value.as<T>();
    } catch (const YAML::Exception&) {
        fail(value, std::string(key) + " has a value of the wrong kind");
    }
}

// An absent key and an empty list both give an empty result. An entry left blank is a null node,
// not a scalar, so it fails with its own line.
std::vector<std::string> textList(const YamlMap& map, const char* key, const std::string& what)
{
    const YAML::Node value = map[key];
    std::vector<std::string> list;
    if (isAbsent(value))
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
        for (const auto& [key, value] : YamlMap(node).entries())
            object[key.as<std::string>()] = toJson(value);
        return object;
    }
    case YAML::NodeType::Sequence: {
        nlohmann::json array = nlohmann::json::array();
        for (const YAML::Node& item : node)
            array.push_back(toJson(item));
        return array;
    }
    case YAML::NodeType::Scalar: {
        // The order of the tests matters: the tag "!" marks a quoted scalar, so "true" or "123" in
        // quotes has to leave as text before the plain forms are turned into a boolean or a
        // number.
        const std::string& text = node.Scalar();
        if (node.Tag() == "!")  // quoted: always a text
            return text;
        if (text == "true" || text == "false")
            return text == "true";
        // At most nine digits count as a number: 999999999 still fits an int, while ten digits
        // could make std::stoi throw. Longer numbers, signs and fractions such as -1 or 1.5 stay
        // text.
        bool digits = !text.empty() && text.size() < 10 &&
            std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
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
    // The YAML reader passes bytes through as they are; a text that is not UTF-8 would reach the
    // proxies and rules with its bad bytes, so it is refused as the real core refuses it.
    if (const auto bad = firstInvalidUtf8(text)) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(*bad), '\n');
        throw ProfileError(context + "the text is not valid UTF-8", static_cast<int>(line));
    }
    try {
        return YAML::Load(text);
    } catch (const YAML::ParserException& error) {
        // Takes msg instead of what(), which already holds the reader's own position text;
        // ProfileError puts the line in front.
        throw ProfileError(context + error.msg, error.mark.line + 1);
    }
}

// The start of every named entry: a mapping with a name. Gives how messages name the entry.
std::string readNamedEntry(const YamlMap& item, const std::string& kind, int& line, std::string& name)
{
    line = item.line();
    // Until the name is read there is nothing to call the entry by, so a missing one is reported
    // as "a proxy has no name".
    name = scalarText(item, "name", "a " + kind);
    return kind + " \"" + name + "\"";
}

YamlMap mapping(const YAML::Node& item, const std::string& kind)
{
    if (!item.IsMap())
        fail(item, "every " + kind + " must be a mapping");
    return YamlMap(item);
}

// All entries of `required` must be met, and within one entry a single key is enough. So ss needs
// both cipher and password, while tuic is content with either uuid or token.
struct NodeType {
    const char* name;
    bool hasServer;  // reached at a server and port
    std::vector<std::vector<const char*>> required;  // each entry: one of these keys must be set
};

// The node types a core configuration may hold, with the settings each cannot do without. The
// stand-in speaks only socks5 and plain http; the others are checked and listed, not run.
const std::vector<NodeType>& nodeTypes()
{
    // Names are in lower case because readProxy() lowers the profile's type before it compares. A
    // new type must be written the same way or it is never found.
    static const std::vector<NodeType> types{
        {"direct", false, {}},
        {"dns", false, {}},
        {"http", true, {}},
        {"socks5", true, {}},
        {"ss", true, {{"cipher"}, {"password"}}},
        {"ssr", true, {{"cipher"}, {"password"}, {"obfs"}, {"protocol"}}},
        {"vmess", true, {{"uuid"}}},
        {"vless", true, {{"uuid"}}},
        {"trojan", true, {{"password"}}},
        {"snell", true, {{"psk"}}},
        {"hysteria", true, {}},
        {"hysteria2", true, {{"password"}}},
        {"tuic", true, {{"uuid", "token"}}},
        {"wireguard", true, {{"private-key"}}},
        {"ssh", true, {}},
        {"anytls", true, {{"password"}}},
        {"mieru", true, {}},
    };
    return types;
}

// Checks run from the general to the particular: mapping, name, known type, the settings that type
// requires, then server and port. Types without a server keep an empty server and port 0, even if
// the profile sets them.
ProxyNode readProxy(const YAML::Node& raw)
{
    const YamlMap item = mapping(raw, "proxy");
    ProxyNode node;
    const std::string what = readNamedEntry(item, "proxy", node.line, node.name);
    node.type = lower(scalarText(item, "type", what));
    const auto& types = nodeTypes();
    auto type = std::find_if(types.begin(), types.end(), [&](const NodeType& t) { return node.type == t.name; });
    if (type == types.end())
        fail(item["type"], what + " has the unknown type " + item["type"].Scalar());
    for (const auto& anyOf : type->required) {
        // Only presence is tested here. For a key that is read later, such as password,
        // optionalText() then refuses a list or mapping.
        bool present = std::any_of(anyOf.begin(), anyOf.end(), [&](const char* key) { return !isAbsent(item[key]); });
        if (!present) {
            std::string keys = anyOf.front();
            for (std::size_t i = 1; i < anyOf.size(); ++i)
                keys += std::string(" or ") + anyOf[i];
            fail(item, what + " (" + node.type + ") has no " + keys);
        }
    }
    if (type->hasServer) {
        node.server = scalarText(item, "server", what);
        const YAML::Node port = item["port"];
        if (isAbsent(port))
            fail(item, what + " has no port");
        try {
            node.port = port.as<int>();
        } catch (const YAML::Exception&) {
            fail(port, what + ": port must be a number");
        }
        // Port 0 is refused here, unlike the mixed port, where 0 means that the listener is off.
        if (node.port < 1 || node.port > 65535)
            fail(port, what + ": port " + std::to_string(node.port) + " is out of range");
    }
    node.username = optionalText(item, "username");
    node.password = optionalText(item, "password");
    node.udp = optionalValue(item, "udp", false);
    node.tls = optionalValue(item, "tls", false);
    return node;
}

// Every entry of the list under `key`, each read by `read`; none when the key is absent or
// null, a failure when it holds anything but a list.
template<typename Read>
auto readList(const YamlMap& map, const char* key, Read read) -> std::vector<decltype(read(YAML::Node()))>
{
    // The element type follows from what `read` returns; the call inside decltype is never run.
    // Entries keep their order in the file.
    std::vector<decltype(read(YAML::Node()))> list;
    const YAML::Node items = map[key];
    if (isAbsent(items))
        return list;
    if (!items.IsSequence())
        fail(items, std::string(key) + " must be a list");
    list.reserve(items.size());
    for (const YAML::Node& item : items)
        list.push_back(read(item));
    return list;
}

std::vector<ProxyNode> readProxies(const YamlMap& root, const std::string& provider)
{
    // The provider name is stamped on the node so that members() can later pick out the nodes of a
    // provider that a group uses. The profile's own nodes get an empty name.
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
        // Rule::parse() knows nothing of the YAML node, so its std::invalid_argument is turned
        // into a ProfileError that carries the line.
        rule = Rule::parse(item.Scalar());
    } catch (const std::invalid_argument& error) {
        fail(item, error.what());
    }
    // Set after parsing, because the assignment above replaces the whole rule, line included.
    rule.line = lineOf(item);
    return rule;
}

// The comparison is exact, so "Select" is refused, whereas a proxy type may be written in any
// case. Both readGroup() and applyPatch() rely on this list.
bool isGroupType(const std::string& type)
{
    constexpr std::array kGroupTypes{"select", "url-test", "fallback", "load-balance", "relay"};
    return std::find(kGroupTypes.begin(), kGroupTypes.end(), type) != kGroupTypes.end();
}

GroupConfig readGroup(const YAML::Node& raw)
{
    const YamlMap item = mapping(raw, "proxy group");
    GroupConfig group;
    const std::string what = readNamedEntry(item, "proxy group", group.line, group.name);
    group.type = scalarText(item, "type", what);
    if (!isGroupType(group.type))
        fail(item["type"], what + " has the unknown type " + group.type);
    group.proxies = textList(item, "proxies", what);
    group.use = textList(item, "use", what);
    group.includeAll = optionalValue(item, "include-all", false);
    // A group needs at least one source of members. Naming a provider is enough, although its
    // nodes join later through addProviderNodes().
    if (group.proxies.empty() && group.use.empty() && !group.includeAll)
        fail(item, what + " has no proxies");
    group.url = optionalText(item, "url");
    // `hidden` stays unset when the key is missing or null, so that this can be told apart from an
    // explicit false.
    if (!isAbsent(item["hidden"]))
        group.hidden = optionalValue(item, "hidden", false);
    group.icon = optionalText(item, "icon");
    return group;
}

// A provider's filter as the pattern it is matched with; a leading "(?i)" ignores case.
std::shared_ptr<const std::regex> filterPattern(const std::string& filter, const std::string& provider, int line)
{
    // A null pattern means no filter: addProviderNodes() then lets the nodes through without a
    // match.
    if (filter.empty())
        return nullptr;
    auto flags = std::regex::ECMAScript;
    std::string pattern = filter;
    // The ECMAScript grammar of std::regex has no inline flags, so the prefix is cut off and
    // becomes the icase flag: "(?i)hk|sg" is compiled as "hk|sg" and matches "HK 01".
    if (pattern.starts_with("(?i)")) {
        pattern.erase(0, 4);
        flags |= std::regex::icase;
    }
    try {
        return std::make_shared<const std::regex>(pattern, flags);
    } catch (const std::regex_error&) {
        throw ProfileError("provider \"" + provider + "\": the filter " + filter + " is not a valid pattern", line);
    }
}

// Appends to `out`, so that parse() can collect both provider sections in one list; `kind` is what
// tells them apart afterwards. The name comes from the key of the mapping, not from a "name"
// setting.
void readProviders(const YamlMap& root, const char* key, const char* kind, std::vector<ProviderConfig>& out)
{
    const YAML::Node providers = root[key];
    if (isAbsent(providers))
        return;
    if (!providers.IsMap())
        fail(providers, std::string(key) + " must be a mapping");
    for (const auto& [name, body] : YamlMap(providers).entries()) {
        ProviderConfig provider;
        provider.name = name.as<std::string>();
        provider.kind = kind;
        const std::string what = "provider \"" + provider.name + "\"";
        if (!body.IsMap())
            fail(body, what + " must be a mapping");
        const YamlMap map(body);
        provider.line = map.line();
        provider.vehicle = scalarText(map, "type", what);
        provider.path = optionalText(map, "path");
        provider.url = optionalText(map, "url");
        // A filter picks nodes by name, so it is read for proxy providers and ignored under a rule
        // provider.
        if (provider.kind == "Proxy") {
            provider.filter = optionalText(map, "filter");
            provider.filterPattern = filterPattern(provider.filter, provider.name, provider.line);
        }
        out.push_back(std::move(provider));
    }
}

// The current value of a field serves as its fallback, so a key the profile leaves out keeps the
// default from CoreSettings. Mode and log level are stored in lower case, "Rule" as "rule".
void readSettings(const YamlMap& root, CoreSettings& settings)
{
    settings.mixedPort = optionalValue(root, "mixed-port", settings.mixedPort);
    settings.mode = lower(optionalValue<std::string>(root, "mode", settings.mode));
    settings.allowLan = optionalValue(root, "allow-lan", settings.allowLan);
    settings.logLevel = lower(optionalValue<std::string>(root, "log-level", settings.logLevel));
    settings.ipv6 = optionalValue(root, "ipv6", settings.ipv6);
    // A "hosts" that is not a mapping is passed over without an error, and so is an address that
    // is not a scalar. Host names are lowered here and in applyPatch(), so that both write to the
    // same entry.
    if (const YAML::Node hosts = root["hosts"]; hosts && hosts.IsMap()) {
        for (const auto& [host, address] : YamlMap(hosts).entries()) {
            if (address.IsScalar())
                settings.hosts[lower(host.as<std::string>())] = address.Scalar();
        }
    }
    if (const YAML::Node dns = root["dns"]; dns && dns.IsMap())
        settings.dns = toJson(dns);
    if (const YAML::Node tun = root["tun"]; tun && tun.IsMap())
        settings.tun = toJson(tun);
    if (const YAML::Node geox = root["geox-url"]; geox && geox.IsMap())
        settings.geoxUrl = toJson(geox);
}

// The first loop among the groups that list each other, as "A > B > A"; empty when none.
std::string findGroupLoop(const std::vector<GroupConfig>& groups,
    const std::unordered_map<std::string, std::size_t>& index, int& line)
{
    // A depth-first walk: `open` groups are on the current path, `done` ones are known to lead to
    // no loop. Meeting an open group closes a loop, while a done one is merely shared, as when A
    // lists B and C and both list D.
    enum class Mark { unseen, open, done };
    std::vector<Mark> marks(groups.size(), Mark::unseen);
    std::vector<std::size_t> path;
    std::string loop;
    auto visit = [&](auto& self, std::size_t i) -> bool {
        marks[i] = Mark::open;
        path.push_back(i);
        // Following the listed names is enough, since "use" and "include-all" bring in nodes and
        // no groups. Names that are not in the group index are proxies or built-in targets and end
        // the walk there.
        for (const auto& member : groups[i].proxies) {
            auto next = index.find(member);
            if (next == index.end())
                continue;
            if (marks[next->second] == Mark::open) {
                // The path may have a lead-in that is not part of the loop. If A lists B, B lists
                // C and C lists B, the path is A, B, C, but the text starts at B: "B > C > B",
                // with the line of B.
                auto start = std::find(path.begin(), path.end(), next->second);
                for (auto it = start; it != path.end(); ++it)
                    loop += groups[*it].name + " > ";
                loop += member;
                line = groups[*start].line;
                return true;
            }
            if (marks[next->second] == Mark::unseen && self(self, next->second))
                return true;
        }
        marks[i] = Mark::done;
        path.pop_back();
        return false;
    };
    // Starts from each group not yet seen, since a loop need not be reachable from the first
    // group.
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (marks[i] == Mark::unseen && visit(visit, i))
            return loop;
    }
    return {};
}

}  // namespace

ProfileError::ProfileError(const std::string& message, int line)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message), m_line(line)
{ }

bool isRejectTarget(const std::string& name)
{
    return name == "REJECT" || name == "REJECT-DROP";
}

// Names are compared with their case. index() refuses proxies and groups that take one of these
// names, so a target never has two meanings.
bool isBuiltinTarget(const std::string& name)
{
    return name == "DIRECT" || name == "PASS" || isRejectTarget(name);
}

ProfileConfig ProfileConfig::parse(const std::string& text)
{
    const YAML::Node document = loadYaml(text, {});
    ProfileConfig config;
    if (!document || document.IsNull())
        return config;  // an empty profile runs with the built-in targets only
    if (!document.IsMap())
        fail(document, "a profile must be a mapping");
    const YamlMap root(document);
    readSettings(root, config.settings);
    config.proxies = readProxies(root, {});
    config.groups = readList(root, "proxy-groups", readGroup);
    readProviders(root, "proxy-providers", "Proxy", config.providers);
    readProviders(root, "rule-providers", "Rule", config.providers);
    config.rules = readList(root, "rules", readRule);
    // Comes last because it checks names across all lists: a group may list a group that is
    // declared further down, and a rule may name a provider from another section.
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
        // Catches YAML errors the helpers did not convert, such as as<std::string>() failing on a
        // mapping key. These lack the line prefix, so it is added here; a negative mark line means
        // that no position is known.
        return error.mark.line >= 0 ? "line " + std::to_string(error.mark.line + 1) + ": " + error.msg
                                    : std::string(error.msg);
    }
}

// Everything that can refuse the text happens before the first node is added, so a bad provider
// file leaves the profile as it was.
std::vector<std::string> ProfileConfig::addProviderNodes(const ProviderConfig& provider, const std::string& text)
{
    const std::string what = "provider \"" + provider.name + "\"";
    const YAML::Node document = loadYaml(text, what + ": ");
    if (!document || !document.IsMap())
        throw ProfileError(what + " must hold a mapping with proxies", 0);
    std::vector<ProxyNode> nodes;
    try {
        nodes = readProxies(YamlMap(document), provider.name);
    } catch (const ProfileError& error) {
        throw ProfileError(what + ": " + error.what(), 0);
    }
    std::unordered_set<std::string> taken;
    taken.reserve(proxies.size() + groups.size() + nodes.size());
    for (const auto& node : proxies)
        taken.insert(node.name);
    for (const auto& group : groups)
        taken.insert(group.name);
    std::vector<std::string> skipped;
    for (auto& node : nodes) {
        // Filtered nodes are dropped before the name check, so they neither claim a name nor show
        // up among the skipped ones. The pattern may match anywhere in the name.
        if (provider.filterPattern && !std::regex_search(node.name, *provider.filterPattern))
            continue;
        // insert() both tests and claims the name, so a name repeated within the provider's own
        // text is caught as well as one the profile already has.
        if (isBuiltinTarget(node.name) || !taken.insert(node.name).second) {
            skipped.push_back(what + ": the node name \"" + node.name + "\" is taken already; the first one is kept");
            continue;
        }
        // The lookups are not rebuilt here; findProxy() sees the new nodes after the next index().
        // Positions held so far stay right, since nodes are added at the end.
        proxies.push_back(std::move(node));
    }
    return skipped;
}

// Works on the profile in place, so a throw part-way leaves what was laid over before it.
void ProfileConfig::applyPatch(const nlohmann::json& patch, bool overrideDns)
{
    if (!patch.is_object())
        throw ProfileError("the settings patch must be an object", 0);
    try {
        // A key that is missing or null keeps the profile's value. One of the wrong kind makes
        // get_to() throw, which is reported below as a malformed patch.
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
        // "tun" and "dns" replace the profile's whole object, the latter only on request, while
        // "geox-url" is merged key by key and "hosts" host by host.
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
                // ProfileError is a std::runtime_error, so neither handler below catches it and
                // the message stays as written.
                if (!isGroupType(group.type))
                    throw ProfileError("patch group \"" + group.name + "\" has the unknown type " + group.type, 0);
                if (auto p = item.find("proxies"); p != item.end() && p->is_array())
                    p->get_to(group.proxies);
                if (auto u = item.find("use"); u != item.end() && u->is_array())
                    u->get_to(group.use);
                if (auto a = item.find("include-all"); a != item.end() && a->is_boolean())
                    group.includeAll = a->get<bool>();
                if (auto u = item.find("url"); u != item.end() && u->is_string())
                    group.url = u->get<std::string>();
                if (auto h = item.find("hidden"); h != item.end() && h->is_boolean())
                    group.hidden = h->get<bool>();
                if (auto i = item.find("icon"); i != item.end() && i->is_string())
                    group.icon = i->get<std::string>();
                auto same = std::find_if(groups.begin(), groups.end(),
                    [&](const GroupConfig& g) { return g.name == group.name; });
                // The patch group takes the place of the old one in the list, but nothing is
                // merged: a url the patch leaves out ends up empty. Its line stays 0, so later
                // messages about it carry no line.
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
            // Inserted as one block to keep the patch's own order: P1, P2 laid over R1 gives P1,
            // P2, R1. Putting them in front one at a time would turn P1 and P2 round.
            rules.insert(rules.begin(), patchRules.begin(), patchRules.end());
        }
    } catch (const nlohmann::json::exception& error) {
        throw ProfileError(std::string("the settings patch is malformed: ") + error.what(), 0);
    } catch (const std::invalid_argument& error) {
        throw ProfileError(std::string("the settings patch has a bad rule: ") + error.what(), 0);
    }
    // The patch writes these as it spells them, so they are lowered again to match what
    // readSettings() stores.
    settings.mode = lower(settings.mode);
    settings.logLevel = lower(settings.logLevel);
    if (settings.mixedPort < 0 || settings.mixedPort > 65535)
        throw ProfileError("mixed port " + std::to_string(settings.mixedPort) + " is out of range", 0);
    index();
}

void ProfileConfig::index()
{
    // Positions from an earlier run may no longer fit, so both lookups are built anew.
    m_proxyIndex.clear();
    m_groupIndex.clear();
    m_proxyIndex.reserve(proxies.size());
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        if (isBuiltinTarget(proxies[i].name) || !m_proxyIndex.emplace(proxies[i].name, i).second)
            throw ProfileError("the proxy name \"" + proxies[i].name + "\" is used twice", proxies[i].line);
    }
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // Proxies are indexed first so that group names can be checked against them: proxies,
        // groups and built-in targets share one set of names, because a member or rule target is
        // given by name alone.
        if (isBuiltinTarget(groups[i].name) || m_proxyIndex.contains(groups[i].name) ||
            !m_groupIndex.emplace(groups[i].name, i).second)
            throw ProfileError("the proxy group name \"" + groups[i].name + "\" is used twice", groups[i].line);
    }
    // Two sets, so that a proxy provider and a rule provider may have the same name, and a group
    // cannot use a rule provider.
    std::unordered_set<std::string> proxyProviders;
    std::unordered_set<std::string> ruleProviders;
    for (const auto& provider : providers)
        (provider.kind == "Proxy" ? proxyProviders : ruleProviders).insert(provider.name);
    auto exists = [&](const std::string& name) {
        return isBuiltinTarget(name) || m_proxyIndex.contains(name) || m_groupIndex.contains(name);
    };
    for (const auto& group : groups) {
        for (const auto& member : group.proxies) {
            if (!exists(member))
                throw ProfileError("proxy group \"" + group.name + "\" lists \"" + member +
                        "\", which is neither a proxy nor a group",
                    group.line);
        }
        for (const auto& provider : group.use) {
            if (!proxyProviders.contains(provider))
                throw ProfileError("proxy group \"" + group.name + "\" uses the unknown provider \"" + provider + "\"",
                    group.line);
        }
    }
    int loopLine = 0;
    // Groups in a loop could never be resolved to a node. The search needs m_groupIndex to be
    // complete and in step with `groups`.
    if (auto loop = findGroupLoop(groups, m_groupIndex, loopLine); !loop.empty())
        throw ProfileError("proxy groups list each other in a loop: " + loop, loopLine);
    for (const auto& rule : rules) {
        if (!exists(rule.target))
            throw ProfileError("rule " + rule.text() + " routes to the unknown target \"" + rule.target + "\"",
                rule.line);
        // For this type the payload is the name of a rule provider, so it has to be declared under
        // "rule-providers".
        if (rule.type == "RULE-SET" && !ruleProviders.contains(rule.payload))
            throw ProfileError("rule " + rule.text() + " names the undefined rule set \"" + rule.payload + "\"",
                rule.line);
    }
}

// Gives null for unknown names and also for built-in targets, which are never indexed. The pointer
// goes into the vector, so adding proxies may invalidate it.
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
    // "use" is not looked at here, since the nodes of all providers are in `proxies` already. The
    // set keeps nodes of the group's own list from appearing a second time.
    if (group.includeAll) {
        std::unordered_set<std::string> listed(list.begin(), list.end());
        for (const auto& node : proxies) {
            if (!listed.contains(node.name))
                list.push_back(node.name);
        }
        return list;
    }
    // The order of "use" decides: with b before a, the nodes of b come first, whichever provider
    // was loaded first.
    for (const auto& provider : group.use) {
        for (const auto& node : proxies) {
            if (node.provider == provider)
                list.push_back(node.name);
        }
    }
    return list;
}

}  // namespace veskar::standin
