/*
 * Turns the text of routing rules into Rule values and picks the rule that decides where a
 * destination goes. Rule::parse checks and normalises a line once: the type in capitals, most
 * domain payloads in lowercase, an IP range decoded into network and prefix. matchRules relies on
 * that form, lowercases the host to fit it and walks the rules in order, handing IP rules to
 * inNetwork and the other types except MATCH to hostMatches. When an IP rule needs an address that
 * is not known, the search ends there and has to be run again with one.
 */
#include "Rule.h"

#include "AsciiText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>
#include <string_view>

namespace veskar::standin {
namespace {

// Rule types that a profile may hold; only some of them are evaluated by the stand-in.
constexpr std::array kKnownTypes{"DOMAIN", "DOMAIN-SUFFIX", "DOMAIN-KEYWORD", "DOMAIN-WILDCARD", "DOMAIN-REGEX",
    "GEOSITE", "GEOIP", "IP-CIDR", "IP-CIDR6", "IP-SUFFIX", "IP-ASN", "SRC-GEOIP", "SRC-IP-ASN", "SRC-IP-CIDR",
    "SRC-IP-SUFFIX", "DST-PORT", "SRC-PORT", "IN-PORT", "IN-TYPE", "IN-USER", "IN-NAME", "PROCESS-NAME", "PROCESS-PATH",
    "PROCESS-NAME-REGEX", "PROCESS-PATH-REGEX", "UID", "NETWORK", "DSCP", "RULE-SET", "AND", "OR", "NOT", "SUB-RULE",
    "MATCH"};

bool isKnownType(const std::string& type)
{
    return std::find(kKnownTypes.begin(), kKnownTypes.end(), type) != kKnownTypes.end();
}

bool isIpRule(const std::string& type)
{
    return type == "IP-CIDR" || type == "IP-CIDR6";
}

bool inNetwork(const boost::asio::ip::address& address, const Rule& rule)
{
    auto a = address.is_v6() && address.to_v6().is_v4_mapped()
        ? boost::asio::ip::address(boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, address.to_v6()))
        : address;
    if (a.is_v4() != rule.network.is_v4())
        return false;
    auto matchBytes = [&](const auto& x, const auto& y) {
        int bits = rule.prefix;
        for (std::size_t i = 0; i < x.size() && bits > 0; ++i, bits -= 8) {
            // Whole bytes compare under 0xff, the last partial one under its top bits. A prefix of
            // 20 checks two full bytes, then has 4 bits left and the mask 0xf0. A prefix of 0
            // skips the loop and matches the whole address family.
            unsigned mask = bits >= 8 ? 0xffu : (0xffu << (8 - bits)) & 0xffu;
            if ((x[i] & mask) != (y[i] & mask))
                return false;
        }
        return true;
    };
    if (a.is_v4())
        return matchBytes(a.to_v4().to_bytes(), rule.network.to_v4().to_bytes());
    return matchBytes(a.to_v6().to_bytes(), rule.network.to_v6().to_bytes());
}

// "*" stands for any run of characters, "?" for one.
bool wildcardMatches(std::string_view pattern, std::string_view text)
{
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            // On a mismatch only the latest star is retried, taking one more character. For "a*c"
            // against "abcc" the star first takes nothing, then "b", then "bc", after which the
            // last "c" matches.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool hostMatches(const Rule& rule, const std::string& host)
{
    if (rule.type == "DOMAIN")
        return host == rule.payload;
    if (rule.type == "DOMAIN-SUFFIX")
        return host == rule.payload ||
            (host.size() > rule.payload.size() &&
                host.compare(host.size() - rule.payload.size(), rule.payload.size(), rule.payload) == 0 &&
                host[host.size() - rule.payload.size() - 1] == '.');
    if (rule.type == "DOMAIN-KEYWORD")
        return host.find(rule.payload) != std::string::npos;
    if (rule.type == "DOMAIN-WILDCARD")
        return wildcardMatches(rule.payload, host);
    return false;
}

// Splits at commas that are not inside parentheses (the logic rules nest their conditions).
std::vector<std::string> splitTopLevel(const std::string& text)
{
    // "AND,((NETWORK,UDP),(DST-PORT,443)),DIRECT" gives three parts, because the inner commas are
    // seen at depth 1 or 2.
    std::vector<std::string> parts;
    int depth = 0;
    std::string current;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // The last part is added even when it is empty, so the result has at least one element and
    // parse can read parts[0] unchecked.
    parts.push_back(trim(current));
    return parts;
}

}  // namespace

Rule Rule::parse(const std::string& text)
{
    auto parts = splitTopLevel(text);
    Rule rule;
    rule.type = parts[0];
    std::transform(rule.type.begin(), rule.type.end(), rule.type.begin(),
        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (rule.type.empty())
        throw std::invalid_argument("empty rule");
    if (!isKnownType(rule.type))
        throw std::invalid_argument("unknown rule type " + parts[0]);
    if (rule.type == "MATCH") {
        if (parts.size() != 2 || parts[1].empty())
            throw std::invalid_argument("rule " + text + " needs exactly one target");
        rule.target = parts[1];
        return rule;
    }
    if (parts.size() < 3 || parts[1].empty() || parts[2].empty())
        throw std::invalid_argument("rule " + text + " needs a value and a target");
    rule.payload = parts[1];
    rule.target = parts[2];
    // Further parts are options. Only the exact lowercase "no-resolve" has an effect; anything
    // else is ignored without an error.
    for (std::size_t i = 3; i < parts.size(); ++i) {
        if (parts[i] == "no-resolve")
            rule.noResolve = true;
    }
    // A regular expression keeps its case, since lowercasing would change its meaning, for
    // instance \D into \d.
    if (rule.type.starts_with("DOMAIN") && rule.type != "DOMAIN-REGEX")
        rule.payload = lower(rule.payload);
    if (isIpRule(rule.type)) {
        auto slash = rule.payload.find('/');
        if (slash == std::string::npos)
            throw std::invalid_argument("rule " + text + ": address range needs a prefix length");
        boost::system::error_code error;
        rule.network = boost::asio::ip::make_address(rule.payload.substr(0, slash), error);
        // The family comes from the address itself, not from whether the type is IP-CIDR or
        // IP-CIDR6. After a failed parse this limit is of no account, as the error is tested
        // below.
        int maxPrefix = rule.network.is_v4() ? 32 : 128;
        std::string prefixText = rule.payload.substr(slash + 1);
        // At most three digits keeps std::stoi within range, and the order of the test below means
        // it runs only on text made of digits.
        bool digits = !prefixText.empty() && prefixText.size() <= 3 &&
            std::all_of(prefixText.begin(), prefixText.end(), [](unsigned char c) { return std::isdigit(c); });
        if (error || !digits || std::stoi(prefixText) > maxPrefix)
            throw std::invalid_argument("rule " + text + ": bad address range");
        rule.prefix = std::stoi(prefixText);
    }
    return rule;
}

bool Rule::isEvaluated() const
{
    return type == "MATCH" || type == "DOMAIN" || type == "DOMAIN-SUFFIX" || type == "DOMAIN-KEYWORD" ||
        type == "DOMAIN-WILDCARD" || isIpRule(type);
}

std::string Rule::text() const
{
    if (type == "MATCH")
        return type + "," + target;
    return type + "," + payload + "," + target + (noResolve ? ",no-resolve" : "");
}

RuleMatch matchRules(const std::vector<Rule>& rules, const std::string& rawHost,
    const std::optional<boost::asio::ip::address>& address)
{
    std::string host = lower(rawHost);
    boost::system::error_code error;
    const boost::asio::ip::address literal = boost::asio::ip::make_address(host, error);
    const boost::asio::ip::address* ip = address ? &*address : nullptr;
    // A host that is itself an IP literal overrides the address passed in.
    if (!error)
        ip = &literal;
    for (const Rule& rule : rules) {
        bool matched = false;
        if (rule.type == "MATCH") {
            matched = true;
        } else if (isIpRule(rule.type)) {
            // With no address, a no-resolve rule is skipped and the search goes on, while an IP
            // rule without that option ends it with needsAddress set.
            if (ip)
                matched = inNetwork(*ip, rule);
            else if (!rule.noResolve)
                return {nullptr, true};
        } else {
            matched = hostMatches(rule, host);
        }
        // A rule that routes to PASS lets the rules after it decide.
        if (matched && rule.target != "PASS")
            return {&rule, false};
    }
    return {};
}

}  // namespace veskar::standin
