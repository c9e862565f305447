#pragma once

#include <optional>
#include <string>
#include <vector>

#include <boost/asio/ip/address.hpp>

namespace veskar::standin {

/// One routing rule of a profile: "TYPE,payload,target[,no-resolve]" or "MATCH,target".
struct Rule {
    std::string type;
    std::string payload;
    std::string target;
    bool noResolve = false;
    int line = 0;
    // IP-CIDR rules: the network and prefix length.
    boost::asio::ip::address network;
    int prefix = 0;

    /// Parses one rule line. Throws std::invalid_argument naming the problem.
    static Rule parse(const std::string& text);
    /// Whether the stand-in can evaluate this rule type; the others never match.
    bool isEvaluated() const;
    /// The rule's text as written in a profile.
    std::string text() const;
};

/// The outcome of matching a destination against the rules.
struct RuleMatch {
    const Rule* rule = nullptr;  // the first rule that matched, none when no rule did
    bool needsAddress = false;  // an IP rule was reached and the host must be resolved first
};

/// Finds the first rule that matches a destination, passing over those that route to PASS.
/// `address` is the destination's address when it is known (an IP literal or a resolved name);
/// without it, the search stops at the first IP rule that would resolve the name and asks for
/// the address.
RuleMatch matchRules(const std::vector<Rule>& rules, const std::string& host,
    const std::optional<boost::asio::ip::address>& address);

}  // namespace veskar::standin
