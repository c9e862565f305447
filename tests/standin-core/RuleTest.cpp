/*
 * Checks how rule lines are parsed and how an ordered list of rules picks a target. The rules
 * helper turns text lines into a list, and expectMatches runs hosts through matchRules, with or
 * without a resolved address, comparing the target and the wish for an address. List order is part
 * of each test, since the first rule that applies decides.
 */
#include "Rule.h"

#include <gtest/gtest.h>

namespace veskar::standin {
namespace {

std::vector<Rule> rules(std::initializer_list<const char*> lines)
{
    std::vector<Rule> list;
    for (const char* line : lines)
        list.push_back(Rule::parse(line));
    return list;
}

struct MatchCase {
    const char* host;
    const char* address;  // resolved address, "" when unknown
    // An empty target goes with needsAddress when matching stopped at a rule that cannot decide on
    // a name alone.
    const char* expectedTarget;  // "" when no rule matches
    bool needsAddress;
};

void expectMatches(const std::vector<Rule>& list, std::initializer_list<MatchCase> cases)
{
    for (const auto& c : cases) {
        std::optional<boost::asio::ip::address> address;
        // The optional stays empty for an unknown address, which differs from an address that
        // matches nothing: only the former can set needsAddress.
        if (*c.address)
            address = boost::asio::ip::make_address(c.address);
        auto match = matchRules(list, c.host, address);
        EXPECT_EQ(match.needsAddress, c.needsAddress) << c.host;
        EXPECT_EQ(match.rule ? match.rule->target : "", c.expectedTarget) << c.host;
    }
}

TEST(Rule, FirstMatchingRuleDecides)
{
    auto list = rules({"DOMAIN,exact.test,A", "DOMAIN-SUFFIX,suffix.test,B", "DOMAIN-KEYWORD,word,C", "GEOIP,CN,D",
        "IP-CIDR,10.0.0.0/8,E,no-resolve", "IP-CIDR6,fd00::/8,F,no-resolve", "IP-CIDR,192.168.0.0/16,G", "MATCH,H"});
    expectMatches(list,
        {
            {"exact.test", "", "A", false},
            {"EXACT.test", "", "A", false},
            {"sub.exact.test", "", "", true},  // reaches the resolving IP rule
            {"suffix.test", "", "B", false},
            {"a.b.suffix.test", "", "B", false},
            {"notsuffix.test", "", "", true},
            {"has-word-inside.org", "", "C", false},
            {"10.1.2.3", "", "E", false},
            {"fd00::1", "", "F", false},
            {"192.168.1.1", "", "G", false},
            {"8.8.8.8", "", "H", false},
            {"other.org", "192.168.5.5", "G", false},
            {"other.org", "1.1.1.1", "H", false},
        });
}

TEST(Rule, WildcardsMatchAndPassLetsTheNextRulesDecide)
{
    // A star also spans dots, so a.b.WILD.test fits *.wild.test, while a question mark stands for
    // exactly one character: img1 fits, img and img12 do not.
    auto list = rules({"DOMAIN-SUFFIX,pass.test,PASS", "DOMAIN-WILDCARD,*.wild.test,A",
        "DOMAIN-WILDCARD,img?.cdn.test,B", "DOMAIN-WILDCARD,*pass*,C", "MATCH,D"});
    expectMatches(list,
        {
            {"a.wild.test", "", "A", false},
            {"a.b.WILD.test", "", "A", false},
            {"wild.test", "", "D", false},
            {"img1.cdn.test", "", "B", false},
            {"img12.cdn.test", "", "D", false},
            {"img.cdn.test", "", "D", false},
            {"x.pass.test", "", "C", false},  // PASS goes on to the next rules
            {"pass.test", "", "C", false},
        });
    EXPECT_TRUE(Rule::parse("DOMAIN-WILDCARD,*.x,A").isEvaluated());
}

TEST(Rule, NoResolveRulesAreSkippedForNames)
{
    auto list = rules({"IP-CIDR,10.0.0.0/8,A,no-resolve", "DOMAIN-SUFFIX,test,B"});
    auto match = matchRules(list, "x.test", std::nullopt);
    ASSERT_NE(match.rule, nullptr);
    EXPECT_EQ(match.rule->target, "B");
    // No rule and no request for an address: the skipped rule leaves no trace.
    EXPECT_EQ(matchRules(list, "x.org", std::nullopt).rule, nullptr);
}

TEST(Rule, ParsesLogicRulesAndRejectsBrokenOnes)
{
    // Commas inside the parentheses belong to the value, so the target is the text after the
    // closing one. The rule parses but reports that it is not evaluated.
    auto logic = Rule::parse("AND,((DOMAIN,a.test),(NETWORK,tcp)),DIRECT");
    EXPECT_EQ(logic.type, "AND");
    EXPECT_EQ(logic.target, "DIRECT");
    EXPECT_FALSE(logic.isEvaluated());
    EXPECT_THROW(Rule::parse("MATCH"), std::invalid_argument);
    // MATCH takes a target and no value, so a second field is an error.
    EXPECT_THROW(Rule::parse("MATCH,A,B"), std::invalid_argument);
    // An address without a prefix length is refused, not read as a single host.
    EXPECT_THROW(Rule::parse("IP-CIDR,10.0.0.0,A"), std::invalid_argument);
    EXPECT_THROW(Rule::parse("IP-CIDR,nonsense/8,A"), std::invalid_argument);
    EXPECT_THROW(Rule::parse(""), std::invalid_argument);
}

}  // namespace
}  // namespace veskar::standin
