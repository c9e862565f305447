/*
 * Holds the applied profile with its providers, selections and delay history, and computes routes
 * and reports from it on request. An update takes three steps: planUpdate() reads the profile and
 * lists the downloads, storeDownload() writes a fetched file, and applyPlan() builds the next
 * state and puts it in place. The first two are const and touch only the plan and the disk, so the
 * old profile keeps serving until applyPlan() has built the new one. initialise() has to succeed
 * before planUpdate() accepts anything.
 */
#include "CoreModel.h"

#include "HttpUrl.h"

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
    // Any type not named above is reported as a relay.
    return "Relay";
}

std::string reportedProxyType(const std::string& type)
{
    static const std::unordered_map<std::string, std::string> names{{"socks5", "Socks5"}, {"http", "Http"},
        {"ss", "Shadowsocks"}, {"ssr", "ShadowsocksR"}, {"vmess", "Vmess"}, {"vless", "Vless"}, {"trojan", "Trojan"},
        {"snell", "Snell"}, {"hysteria", "Hysteria"}, {"hysteria2", "Hysteria2"}, {"tuic", "Tuic"},
        {"wireguard", "WireGuard"}, {"direct", "Direct"}, {"dns", "Dns"}, {"ssh", "Ssh"}, {"anytls", "AnyTLS"},
        {"mieru", "Mieru"}};
    if (auto it = names.find(type); it != names.end())
        return it->second;
    // A type missing from the table just gets a capital first letter: "abc" becomes "Abc".
    std::string name = type;
    if (!name.empty())
        name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Null means the file could not be opened; an empty file gives an empty string, and
    // applyPlan() treats the two differently.
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool isSupportedNode(const ProxyNode& node)
{
    // Nodes that fail this test still appear in the reports, but resolve() marks a route through
    // them as unsupported.
    return node.type == "socks5" || (node.type == "http" && !node.tls);
}

// `relative` below `folder`, refused when it would lead out of it.
std::filesystem::path insideFolder(const std::filesystem::path& folder, const std::string& relative,
    const std::string& what, int line)
{
    // Works on the text of the path, so the file need not exist yet. With the folder "a/p",
    // "sub/x.yaml" becomes "a/p/sub/x.yaml" and matches the whole base, while "../q" becomes
    // "a/q", differs at "p" and is refused. An absolute path replaces the folder under operator/,
    // so it passes only when it points below that folder itself.
    auto path = (folder / std::filesystem::path(relative)).lexically_normal();
    auto base = folder.lexically_normal();
    auto [baseEnd, pathIt] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    // A trailing empty element (a folder ending in a separator) does not count.
    bool inside = baseEnd == base.end() || (std::next(baseEnd) == base.end() && baseEnd->empty());
    if (!inside || path == base)
        throw ProfileError(what + ": the path \"" + relative + "\" leaves the profile's provider folder", line);
    return path;
}

// The file name of a provider without a path: its name when that is a plain file name.
std::string defaultProviderFile(const std::string& name)
{
    // The first character must be a letter, digit or underscore, so "list-1" becomes
    // "list-1.yaml", while a name with a space or a slash goes to the hash below.
    static const std::regex plain("[A-Za-z0-9_][A-Za-z0-9._-]*");
    if (std::regex_match(name, plain))
        return name + ".yaml";
    // The hash depends on nothing but the name, so the same provider finds its file again after a
    // restart. The unsigned multiplication wraps modulo 2^64, which the algorithm relies on.
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    std::ostringstream text;
    text << "provider-" << std::hex << hash << ".yaml";
    return text.str();
}

// The usage header of a subscription ("upload=1; download=2; total=3; expire=4") as the core
// reports it; null without a header.
nlohmann::json subscriptionInfo(const std::string& header)
{
    if (header.empty())
        return nullptr;
    // Fields the header leaves out stay 0: "upload=1; total=3" reports Upload 1, Total 3 and 0 for
    // the other two.
    nlohmann::json info = {{"Upload", 0}, {"Download", 0}, {"Total", 0}, {"Expire", 0}};
    std::istringstream parts(header);
    std::string part;
    while (std::getline(parts, part, ';')) {
        auto equals = part.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = part.substr(0, equals);
        // A key of blanks only works too: the first erase empties it, and npos + 1 wraps to 0 in
        // the second.
        key.erase(0, key.find_first_not_of(" \t"));
        key.erase(key.find_last_not_of(" \t") + 1);
        std::string value = part.substr(equals + 1);
        char* end = nullptr;
        long long number = std::strtoll(value.c_str(), &end, 10);
        // The value needs at least one digit and may be followed by blanks only: "12 " counts as
        // 12, while "12MB" and an empty value are skipped.
        if (end == value.c_str() ||
            value.find_first_not_of(" \t", static_cast<std::size_t>(end - value.c_str())) != std::string::npos)
            continue;
        if (key == "upload" || key == "download" || key == "total" || key == "expire") {
            // The header's keys differ from the reported ones only in the first letter, so raising
            // it gives the field to fill.
            key[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
            info[key] = number;
        }
    }
    return info;
}

}  // namespace

CoreModel::CoreModel(Clock clock) : m_clock(std::move(clock))
{
    m_config.index();
    // Until a profile is applied, GLOBAL offers just these two members.
    m_global = {"GLOBAL", "select", {"DIRECT", "REJECT"}, {}, false, {}, {}, {}, 0};
}

bool CoreModel::initialise(const std::string& homeDir)
{
    if (homeDir.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(homeDir, error);
    // This check decides, not the result of the creation, and it overwrites that error code.
    if (!std::filesystem::is_directory(homeDir, error))
        return false;
    m_homeDir = std::filesystem::path(homeDir);
    m_initialised = true;
    return true;
}

// Each profile id has its own folder, so providers of the same name in two profiles do not share a
// file. Throws ProfileError for a path outside the folder; planUpdate() and applyPlan() turn that
// into their error text.
std::filesystem::path CoreModel::providerFile(const std::string& profileId, const ProviderConfig& provider) const
{
    auto folder = m_homeDir / "profiles" / "providers" / profileId;
    const std::string relative = provider.path.empty() ? defaultProviderFile(provider.name) : provider.path;
    return insideFolder(folder, relative, "provider \"" + provider.name + "\"", provider.line);
}

// Returns an error text, or an empty string on success. Wrongly typed parameters make value()
// throw, which the handlers at the end turn into an error text as well.
std::string CoreModel::planUpdate(const nlohmann::json& params, UpdatePlan& plan) const
{
    if (!m_initialised)
        return "the core is not initialised";
    if (!params.is_object())
        return "the update parameters must be an object";
    try {
        plan.profileId = params.value("profile-id", std::string());
        plan.patch = params.value("config", nlohmann::json::object());
        plan.extended = params.value("params", nlohmann::json::object());
        // value() uses its default only for a missing key, so an explicit null has to be replaced
        // here.
        if (plan.patch.is_null())
            plan.patch = nlohmann::json::object();
        if (!plan.extended.is_object())
            plan.extended = nlohmann::json::object();
        plan.isPatch = plan.extended.value("is-patch", false);
        if (plan.isPatch) {
            // Only the settings change: the running profile stays, its file is not read again.
            plan.profileId = m_profileId;
            // m_base is the profile before any patch, so a new patch does not pile up on the
            // previous one: a setting it leaves out returns to the profile's own value.
            plan.base = m_base;
            return {};
        }
        static const std::regex idPattern("[A-Za-z0-9_-]+");
        // The id becomes both a file name and a folder name, so it may hold no dots or separators.
        // An empty id reads no file and leaves plan.base as the caller passed it.
        if (!plan.profileId.empty()) {
            if (!std::regex_match(plan.profileId, idPattern))
                return "the profile id \"" + plan.profileId + "\" is not valid";
            auto file = m_homeDir / "profiles" / (plan.profileId + ".yaml");
            auto text = readFile(file);
            if (!text)
                return "the profile file " + file.string() + " cannot be read";
            plan.base = ProfileConfig::parse(*text);
        }
        for (const auto& provider : plan.base.providers) {
            auto url = HttpUrl::parse(provider.url);
            // Only http providers on a loopback address are fetched. Any other provider is left to
            // the file it already has, which applyPlan() looks for.
            if (provider.vehicle == "http" && url && url->isLoopback())
                plan.downloads.push_back({provider.name, provider.url, providerFile(plan.profileId, provider)});
        }
        return {};
    } catch (const ProfileError& error) {
        return error.what();
    } catch (const nlohmann::json::exception& error) {
        return std::string("the update parameters are malformed: ") + error.what();
    }
}

std::string CoreModel::storeDownload(UpdatePlan& plan, const ProviderDownload& download, const std::string& body,
    const std::string& userInfo) const
{
    // Written whole: a reader never sees half a file, and a failed write leaves the old one.
    auto partial = download.file;
    partial += ".part";
    std::error_code error;
    std::filesystem::create_directories(download.file.parent_path(), error);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(body.data(), static_cast<std::streamsize>(body.size()));
        out.flush();
        // A failed open shows up here too, because writing to an unopened stream sets its fail
        // state.
        if (!out)
            error = std::make_error_code(std::errc::io_error);
    }
    if (!error)
        std::filesystem::rename(partial, download.file, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return "provider \"" + download.provider + "\": cannot write " + download.file.string();
    }
    // Kept in the plan, not in the model, so the numbers take effect together with the profile in
    // applyPlan().
    plan.subscriptionInfo[download.provider] = subscriptionInfo(userInfo);
    return {};
}

// Everything up to the member assignments works on local copies, so an error found there leaves
// the running profile as it was. Problems that do not stop the update are added to notes.
std::string CoreModel::applyPlan(UpdatePlan plan, std::vector<std::string>& notes)
{
    try {
        ProfileConfig next = std::move(plan.base);
        std::unordered_map<std::string, ProviderState> providers;
        if (plan.isPatch) {
            // No provider file is read for a patch: m_base already contains the provider nodes.
            providers = m_providers;
        } else {
            for (const auto& provider : next.providers) {
                ProviderState state;
                state.file = providerFile(plan.profileId, provider);
                // Freshly fetched numbers win, even the null of a download without a usage header.
                // Older ones are carried over only within the same profile, because another
                // profile's provider of that name is another subscription.
                if (auto info = plan.subscriptionInfo.find(provider.name); info != plan.subscriptionInfo.end())
                    state.subscriptionInfo = info->second;
                else if (auto known = m_providers.find(provider.name);
                         known != m_providers.end() && plan.profileId == m_profileId)
                    state.subscriptionInfo = known->second.subscriptionInfo;  // not fetched this time
                auto text = readFile(state.file);
                if (!text) {
                    // Nothing will fetch the file of a "file" provider, so its absence fails the
                    // update. Other providers may get theirs later and only cause a note.
                    if (provider.vehicle == "file")
                        return "provider \"" + provider.name + "\": the file " + state.file.string() +
                            " cannot be read";
                    notes.push_back("provider \"" + provider.name + "\" has no file yet and stays empty");
                } else if (provider.kind == "Proxy") {
                    auto skipped = next.addProviderNodes(provider, *text);
                    notes.insert(notes.end(), skipped.begin(), skipped.end());
                } else {
                    state.ruleCount = static_cast<int>(std::count(text->begin(), text->end(), '\n'));
                }
                providers[provider.name] = std::move(state);
            }
            next.index();
        }
        // Copied after the provider nodes were added and before the patch goes in, which is the
        // state the next settings-only update has to start from.
        ProfileConfig base = next;
        bool overrideDns = plan.extended.value("override-dns", false);
        next.applyPatch(plan.patch, overrideDns);
        std::string testUrl = plan.extended.value("test-url", std::string());

        GroupConfig global;
        const GroupConfig* own = next.findGroup("GLOBAL");
        // A GLOBAL group in the profile is used as it stands. Otherwise one is made of the groups,
        // DIRECT, REJECT and then the nodes: groups A and B with node n give A, B, DIRECT, REJECT,
        // n, the five entries reserved.
        if (own) {
            global = *own;
        } else {
            global = {"GLOBAL", "select", {}, {}, false, {}, {}, {}, 0};
            global.proxies.reserve(next.groups.size() + next.proxies.size() + 2);
            for (const auto& group : next.groups)
                global.proxies.push_back(group.name);
            global.proxies.push_back("DIRECT");
            global.proxies.push_back("REJECT");
            for (const auto& node : next.proxies)
                global.proxies.push_back(node.name);
        }

        // Delays belong to the profile they were measured in: another profile's nodes of the
        // same name are other servers.
        if (plan.profileId != m_profileId)
            m_history.clear();
        m_base = std::move(base);
        m_config = std::move(next);
        m_global = std::move(global);
        // The config that own pointed into has been moved away by now, so only the test for null
        // is still valid.
        m_globalAdded = own == nullptr;
        // Must come after the checks above that compare the new id with the old one.
        m_profileId = plan.profileId;
        m_providers = std::move(providers);
        m_testUrl = std::move(testUrl);
        // A new or reloaded profile starts without selections; a patch keeps them, and the map
        // below can then replace single entries.
        if (!plan.isPatch)
            m_selected.clear();
        // select() checks against the current groups, so this has to follow the assignments above.
        if (auto map = plan.extended.find("selected-map"); map != plan.extended.end() && map->is_object()) {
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

// GLOBAL is answered from m_global whether the profile defines it or not; now() relies on that
// when it compares addresses. The pointer refers to model state that applyPlan() replaces, so it
// should not be kept across an update.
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
    // Membership is checked here because now() returns the stored name without looking at the
    // members again.
    auto members = m_config.members(*group);
    if (std::find(members.begin(), members.end(), proxy) == members.end())
        return "proxy group \"" + groupName + "\" has no member \"" + proxy + "\"";
    m_selected[groupName] = proxy;
    return {};
}

// Returns -1 when there is no matching test, 0 when the newest one failed, and otherwise its
// delay. A null url accepts any address: after 120 for address a and then 0 for address b, asking
// for a gives 120 and asking with null gives 0.
int CoreModel::lastDelay(const std::string& name, const std::string* url) const
{
    auto it = m_history.find(name);
    if (it == m_history.end())
        return -1;
    for (auto record = it->second.rbegin(); record != it->second.rend(); ++record) {
        if (!url || record->url == *url)
            return record->delay;
    }
    return -1;
}

// now() compares history records with this exact string, so a test counts for the group only when
// it was recorded under the same address.
const std::string& CoreModel::groupTestUrl(const GroupConfig& group) const
{
    return group.url.empty() ? m_testUrl : group.url;
}

std::string CoreModel::now(const GroupConfig& group) const
{
    if (group.type == "relay")
        return {};
    return now(group, m_config.members(group));
}

// Taking the member list as a parameter lets proxiesJson() build it once for both the list and the
// current member. A relay uses all its members, so it has no current one.
std::string CoreModel::now(const GroupConfig& group, const std::vector<std::string>& members) const
{
    if (group.type == "relay")
        return {};
    if (group.type == "select") {
        if (auto it = m_selected.find(group.name); it != m_selected.end())
            return it->second;
        // The GLOBAL group the core adds starts on DIRECT, like the real core's.
        if (m_globalAdded && &group == &m_global)
            return "DIRECT";
        return members.empty() ? std::string() : members.front();
    }
    if (members.empty())
        return {};
    const std::string& url = groupTestUrl(group);
    if (group.type == "url-test") {
        // The fastest member that answered its last test of the group's address. When none
        // did, the group stays on the one that answered fastest before: a failed test never
        // moves it to a node that has not answered at all.
        std::string best;
        int bestDelay = 0;
        for (const auto& member : members) {
            int delay = lastDelay(member, &url);
            // A bestDelay of 0 means nothing found yet, and the strict comparison keeps the
            // earlier member on a tie. Delays of 120, 80 and 0 pick the second member.
            if (delay > 0 && (bestDelay == 0 || delay < bestDelay)) {
                best = member;
                bestDelay = delay;
            }
        }
        if (!best.empty())
            return best;
        // Reached only when no member's last test succeeded. Each member now counts with its
        // newest successful test: if A has 90 then 0 and B has 70 then 0, B is chosen. The break
        // keeps an older, faster result from counting.
        for (const auto& member : members) {
            auto it = m_history.find(member);
            if (it == m_history.end())
                continue;
            for (auto record = it->second.rbegin(); record != it->second.rend(); ++record) {
                if (record->url == url && record->delay > 0) {
                    if (bestDelay == 0 || record->delay < bestDelay) {
                        best = member;
                        bestDelay = record->delay;
                    }
                    break;
                }
            }
        }
        // No member has ever answered at this address, so the first one stands in.
        return best.empty() ? members.front() : best;
    }
    if (group.type == "fallback") {
        for (const auto& member : members) {
            // List order decides, not speed: delays of 0, 300 and 50 choose the second member.
            // When all have failed, the loop ends and the first member is returned below.
            if (lastDelay(member, &url) != 0)  // untested or alive
                return member;
        }
    }
    // Load-balance groups end here as well, so their report names the first member although
    // resolve() picks one by host.
    return members.front();
}

// Adds to route while following a name down to its nodes. A group appends its own name after the
// recursion returns, so chains run from the node outwards: group G on node n gives n, G.
void CoreModel::resolve(const std::string& name, const std::string& host, Route& route, int depth) const
{
    // Groups that contain each other would recurse for ever. Depths 0 to 16 are followed, and 17
    // gives up.
    if (depth > kMaxDepth) {
        route.kind = Route::Kind::unsupported;
        route.error = "proxy groups refer to each other too deeply";
        return;
    }
    if (name == "DIRECT" || name == "PASS") {
        route.chains.push_back(name);
        return;
    }
    if (isRejectTarget(name)) {
        route.kind = Route::Kind::reject;
        route.chains.push_back(name);
        return;
    }
    if (const ProxyNode* node = m_config.findProxy(name)) {
        route.chains.push_back(name);
        if (!isSupportedNode(*node)) {
            route.kind = Route::Kind::unsupported;
            route.error = "the stand-in core cannot speak " + node->type + (node->tls ? " over TLS" : "") +
                " (node \"" + name + "\")";
            return;
        }
        if (route.kind == Route::Kind::direct)
            route.kind = Route::Kind::proxy;
        // The node is copied, so a route stays usable after an update has replaced the config.
        route.hops.push_back(*node);
        return;
    }
    const GroupConfig* group = findGroup(name);
    if (!group) {
        route.kind = Route::Kind::unsupported;
        route.error = "no proxy or group named \"" + name + "\"";
        return;
    }
    if (group->type == "relay") {
        for (const auto& member : m_config.members(*group)) {
            // Each member gets a route of its own, so its kind and chains can be judged before
            // anything is merged. One rejected or unsupported member decides the whole relay, and
            // its chains then replace the relay's.
            Route inner;
            resolve(member, host, inner, depth + 1);
            if (inner.kind == Route::Kind::reject || inner.kind == Route::Kind::unsupported) {
                route.kind = inner.kind;
                route.error = inner.error;
                route.chains = inner.chains;
                return;
            }
            route.hops.insert(route.hops.end(), inner.hops.begin(), inner.hops.end());
            if (!inner.hops.empty())
                route.kind = Route::Kind::proxy;
        }
        // The last hop comes first here, matching the node-outwards order of chains: relay R over
        // a and b reports b, a, R. Groups inside the relay do not appear, since only hops are
        // listed; members that are all direct give DIRECT, R.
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
        // Hashing the host keeps one host on one member as long as the list stays the same. A hash
        // of 7 with three members takes index 1.
        member = members.empty() ? std::string() : members[std::hash<std::string>()(host) % members.size()];
    } else {
        member = now(*group);
    }
    resolve(member, host, route, depth + 1);
    // An unknown name or too deep a nesting fails with empty chains, and they stay empty all the
    // way up. An unsupported node has put its name there, so the groups around it are still
    // listed.
    if (route.kind != Route::Kind::unsupported || !route.chains.empty())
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
    // Any mode other than the two above follows the rules, and a host that no rule matched goes
    // out directly.
    return route(matched ? matched->target : "DIRECT", host);
}

void CoreModel::recordDelay(const std::string& name, const std::string& url, int delayMs)
{
    auto& history = m_history[name];
    history.push_back({m_clock(), delayMs, url});
    // The eleventh record pushes out the oldest, so now() can look back over ten tests at most,
    // counted across all addresses.
    while (history.size() > kHistoryLength)
        history.pop_front();
}

// Lists the oldest test first; a name without tests gives an empty array, not null.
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
    builtin("PASS", "Pass");
    for (const auto& node : m_config.proxies) {
        // A node that was never tested has -1 here and so counts as alive; only a failed last test
        // at any address makes it false.
        proxies[node.name] = {{"name", node.name}, {"type", reportedProxyType(node.type)}, {"udp", node.udp},
            {"alive", lastDelay(node.name) != 0}, {"history", historyJson(node.name)}};
    }
    auto addGroup = [&](const GroupConfig& group) {
        std::vector<std::string> members = m_config.members(group);
        // Has to be computed before the list is moved into the entry below.
        std::string current = now(group, members);
        nlohmann::json entry = {{"name", group.name}, {"type", reportedGroupType(group.type)},
            {"all", std::move(members)}, {"now", std::move(current)}, {"udp", true}, {"alive", true},
            {"history", historyJson(group.name)}};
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
    // A GLOBAL group of the profile's own was already added by the loop above.
    if (m_globalAdded)
        addGroup(m_global);
    return proxies;
}

nlohmann::json CoreModel::providerEntry(const ProviderConfig& provider) const
{
    int count = 0;
    std::filesystem::path file;
    nlohmann::json info;
    if (auto it = m_providers.find(provider.name); it != m_providers.end()) {
        file = it->second.file;
        info = it->second.subscriptionInfo;
        count = it->second.ruleCount;
    }
    // Proxy providers are counted by the nodes that actually made it into the config, so skipped
    // ones are not included; other kinds keep the count stored by applyPlan().
    if (provider.kind == "Proxy") {
        count = static_cast<int>(std::count_if(m_config.proxies.begin(), m_config.proxies.end(),
            [&](const ProxyNode& node) { return node.provider == provider.name; }));
    }
    // Stays at the default time point when there is no file or its time cannot be read.
    TimePoint updated{};
    if (!file.empty()) {
        std::error_code error;
        auto written = std::filesystem::last_write_time(file, error);
        // The file clock may have another epoch and resolution than the system clock, so the time
        // is converted before isoTime() gets it.
        if (!error)
            updated = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                std::chrono::file_clock::to_sys(written));
    }
    nlohmann::json entry = {{"name", provider.name}, {"type", provider.kind}, {"path", file.string()}, {"count", count},
        {"vehicle-type", provider.vehicle == "http" ? "HTTP" : "File"}, {"update-at", isoTime(updated)}};
    if (!info.is_null())
        entry["subscription-info"] = info;
    return entry;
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
    // Null tells the caller that the name is unknown.
    return nullptr;
}

}  // namespace veskar::standin
