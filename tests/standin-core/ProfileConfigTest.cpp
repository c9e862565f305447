/*
 * Tests ProfileConfig from two sides. Validation is table-driven: a YAML text goes into validate,
 * and the returned text must equal the expected one exactly, so both the wording and the reported
 * line are fixed here. The other tests parse a profile into an object, change it through
 * applyPatch or addProviderNodes, and read the settings, rules, groups and nodes back. kValid is
 * the shared sample of the valid case and the patch tests; a test that changes a profile parses
 * its own, so no state passes from one test to the next.
 */
#include "ProfileConfig.h"

#include <gtest/gtest.h>

namespace veskar::standin {
namespace {

struct ValidationCase {
    // Becomes the suffix of the test's name through the lambda at the end of the table, so it must
    // be unique and made of letters and digits only.
    const char* name;
    // A plain C string, so a case cannot hold a zero byte. In the cases with raw bytes, a hex
    // escape takes in all the hex digits that follow it: "\xafrule" works because r is not one.
    const char* yaml;
    // The line counts from 1 and is usually that of the faulty entry itself: duplicateName expects
    // 3, where the second "a" stands, and missingMember expects 4, the line of the group rather
    // than of a node.
    const char* expected;  // "" when valid
};

class ProfileValidation : public ::testing::TestWithParam<ValidationCase> { };

// One body runs for the whole table. A new check in validate needs only a new row, and a changed
// message has to be changed in its row too.
TEST_P(ProfileValidation, NamesTheProblemAndItsLine)
{
    EXPECT_EQ(ProfileConfig::validate(GetParam().yaml), GetParam().expected);
}

// Every name used in here resolves: the groups list a, b and DIRECT, and the rules route to Proxy,
// Auto or DIRECT, which needs no declaration. The uuid "x" is accepted, so its format is not
// checked. The patch test relies on there being exactly four rules and on the port 7890.
constexpr const char* kValid = R"(mixed-port: 7890
proxies:
  - {name: a, type: socks5, server: 127.0.0.1, port: 1080}
  - {name: b, type: vmess, server: example.com, port: 443, uuid: x}
proxy-groups:
  - {name: Proxy, type: select, proxies: [a, b, DIRECT]}
  - {name: Auto, type: url-test, proxies: [a, b], url: "http://x/"}
rules:
  - DOMAIN-SUFFIX,example.com,Proxy
  - GEOIP,CN,DIRECT
  - IP-CIDR,10.0.0.0/8,DIRECT,no-resolve
  - MATCH,Auto
)";

INSTANTIATE_TEST_SUITE_P(Cases, ProfileValidation,
    ::testing::Values(ValidationCase{"valid", kValid, ""}, ValidationCase{"empty", "", ""},
        ValidationCase{"yamlSyntax", "proxies:\n  - {name: a\n", "line 3: end of map flow not found"},
        ValidationCase{"notAMapping", "- a\n- b\n", "line 1: a profile must be a mapping"},
        ValidationCase{"proxyWithoutServer", "proxies:\n  - name: a\n    type: socks5\n    port: 1\n",
            "line 2: proxy \"a\" has no server"},
        ValidationCase{"proxyWithoutName", "proxies:\n  - {type: socks5, server: x, port: 1}\n",
            "line 2: a proxy has no name"},
        ValidationCase{"portNotANumber", "proxies:\n  - {name: a, type: http, server: x, port: abc}\n",
            "line 2: proxy \"a\": port must be a number"},
        ValidationCase{"portOutOfRange", "proxies:\n  - {name: a, type: http, server: x, port: 70000}\n",
            "line 2: proxy \"a\": port 70000 is out of range"},
        ValidationCase{"duplicateName",
            "proxies:\n  - {name: a, type: http, server: x, port: 1}\n  - {name: a, type: http, server: y, port: 2}\n",
            "line 3: the proxy name \"a\" is used twice"},
        ValidationCase{"unknownGroupType", "proxy-groups:\n  - {name: g, type: Selector, proxies: [DIRECT]}\n",
            "line 2: proxy group \"g\" has the unknown type Selector"},
        ValidationCase{"missingMember",
            "proxies:\n  - {name: a, type: http, server: x, port: 1}\nproxy-groups:\n  - {name: g, type: select, "
            "proxies: [a, ghost]}\n",
            "line 4: proxy group \"g\" lists \"ghost\", which is neither a proxy nor a group"},
        ValidationCase{"emptyGroup", "proxy-groups:\n  - {name: g, type: select}\n",
            "line 2: proxy group \"g\" has no proxies"},
        ValidationCase{"unknownProvider", "proxy-groups:\n  - {name: g, type: select, use: [p]}\n",
            "line 2: proxy group \"g\" uses the unknown provider \"p\""},
        ValidationCase{"strayByte", "mode: rule\nproxies:\n  - {name: \"a\xff\", type: http, server: x, port: 1}\n",
            "line 3: the text is not valid UTF-8"},
        ValidationCase{"cutOffAtTheEnd", "mode: rule\n# \xe2\x82", "line 2: the text is not valid UTF-8"},
        ValidationCase{"overlongSlash", "mode: \xc0\xafrule\n", "line 1: the text is not valid UTF-8"},
        ValidationCase{"surrogate", "mode: \xed\xa0\x80\n", "line 1: the text is not valid UTF-8"},
        ValidationCase{"pastTheLastCodePoint", "mode: \xf4\x90\x80\x80\n", "line 1: the text is not valid UTF-8"},
        ValidationCase{"validMultiByte", "# \xe4\xb8\xad \xf0\x9f\x98\x80\nmode: rule\n", ""},
        ValidationCase{"badRuleType", "rules:\n  - MATCH,DIRECT\n  - NOPE,x,DIRECT\n",
            "line 3: unknown rule type NOPE"},
        ValidationCase{"ruleWithoutTarget", "rules:\n  - DOMAIN,example.com\n",
            "line 2: rule DOMAIN,example.com needs a value and a target"},
        ValidationCase{"ruleUnknownTarget", "rules:\n  - DOMAIN,example.com,Nowhere\n",
            "line 2: rule DOMAIN,example.com,Nowhere routes to the unknown target \"Nowhere\""},
        ValidationCase{"badCidr", "rules:\n  - IP-CIDR,10.0.0.0/33,DIRECT\n",
            "line 2: rule IP-CIDR,10.0.0.0/33,DIRECT: bad address range"},
        // Refused as the real core refuses them.
        ValidationCase{"unknownNodeType", "proxies:\n  - {name: a, type: warp, server: x, port: 1}\n",
            "line 2: proxy \"a\" has the unknown type warp"},
        ValidationCase{"ssWithoutCipher", "proxies:\n  - {name: a, type: ss, server: x, port: 1, password: p}\n",
            "line 2: proxy \"a\" (ss) has no cipher"},
        ValidationCase{"trojanWithoutPassword", "proxies:\n  - {name: a, type: trojan, server: x, port: 443}\n",
            "line 2: proxy \"a\" (trojan) has no password"},
        ValidationCase{"vmessWithoutUuid", "proxies:\n  - {name: a, type: vmess, server: x, port: 443, alterId: 0}\n",
            "line 2: proxy \"a\" (vmess) has no uuid"},
        ValidationCase{"tuicWithoutCredentials", "proxies:\n  - {name: a, type: tuic, server: x, port: 443}\n",
            "line 2: proxy \"a\" (tuic) has no uuid or token"},
        ValidationCase{"groupLoop",
            "proxy-groups:\n  - {name: A, type: select, proxies: [DIRECT, B]}\n"
            "  - {name: B, type: url-test, proxies: [C]}\n  - {name: C, type: fallback, proxies: [A]}\n",
            "line 2: proxy groups list each other in a loop: A > B > C > A"},
        ValidationCase{"groupListsItself", "proxy-groups:\n  - {name: A, type: select, proxies: [DIRECT, A]}\n",
            "line 2: proxy groups list each other in a loop: A > A"},
        ValidationCase{"undefinedRuleSet", "rules:\n  - RULE-SET,ads,REJECT\n  - MATCH,DIRECT\n",
            "line 2: rule RULE-SET,ads,REJECT names the undefined rule set \"ads\""},
        ValidationCase{"badProviderFilter", "proxy-providers:\n  p: {type: file, path: p.yaml, filter: \"(hk\"}\n",
            "line 2: provider \"p\": the filter (hk is not a valid pattern"},
        ValidationCase{"mergeOfAText",
            "base: &b text\nproxies:\n  - {<<: *b, name: a, type: socks5, server: x, port: 1}\n",
            "line 1: a merge key (<<) must hold a mapping or a list of mappings"},
        // Accepted, as real subscriptions use them.
        ValidationCase{"includeAll",
            "proxies:\n  - {name: a, type: socks5, server: x, port: 1}\n"
            "proxy-groups:\n  - {name: All, type: url-test, include-all: true}\n",
            ""},
        ValidationCase{"pass",
            "proxy-groups:\n  - {name: G, type: select, proxies: [PASS, DIRECT]}\n"
            "rules:\n  - DOMAIN,a.test,PASS\n  - MATCH,G\n",
            ""},
        ValidationCase{"domainWildcard", "rules:\n  - DOMAIN-WILDCARD,*.example.?om,DIRECT\n", ""},
        ValidationCase{"definedRuleSet",
            "rule-providers:\n  ads: {type: file, behavior: domain, path: ads.yaml}\nrules:\n  - RULE-SET,ads,REJECT\n",
            ""},
        ValidationCase{"nodesWithTheirFields",
            "proxies:\n"
            "  - {name: s, type: ss, server: x, port: 1, cipher: aes-128-gcm, password: p}\n"
            "  - {name: t, type: tuic, server: x, port: 1, token: t}\n"
            "  - {name: h, type: hysteria2, server: x, port: 1, password: p}\n"
            "  - {name: d, type: direct}\n",
            ""},
        ValidationCase{"mergeKeys",
            "common: &common {type: ss, server: x, port: 1, cipher: aes-128-gcm, password: p}\n"
            "proxies:\n  - {<<: *common, name: a}\n  - <<: *common\n    name: b\n",
            ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(ProfileConfig, PatchOverridesSettingsAndPutsItsRulesFirst)
{
    auto config = ProfileConfig::parse(kValid);
    // In these nested braces a list whose entries are all pairs starting with a text becomes an
    // object, and other lists become arrays. So hosts is an object, while proxy-groups is an array
    // holding one object. The patch's key is "rule", where the profile has "rules".
    nlohmann::json patch = {{"mixed-port", 0}, {"mode", "global"}, {"allow-lan", true}, {"log-level", "debug"},
        {"ipv6", false}, {"hosts", {{"Example.org", "127.0.0.1"}}}, {"dns", {{"enable", false}}},
        {"rule", {"DOMAIN,patched.test,REJECT"}},
        {"proxy-groups", {{{"name", "Proxy"}, {"type", "select"}, {"proxies", {"b"}}}}}};
    // The second argument says whether the patch may replace the profile's DNS. With false its dns
    // entry is left out, while the other keys still apply.
    config.applyPatch(patch, false);
    // Zero counts as a given value and replaces 7890; it is not read as "not set".
    EXPECT_EQ(config.settings.mixedPort, 0);
    EXPECT_EQ(config.settings.mode, "global");
    EXPECT_TRUE(config.settings.allowLan);
    EXPECT_FALSE(config.settings.ipv6);
    // The patch wrote "Example.org"; host names are stored in lower case, so a lookup has to use
    // that form.
    EXPECT_EQ(config.settings.hosts.at("example.org"), "127.0.0.1");
    EXPECT_TRUE(config.settings.dns.empty()) << "the profile's DNS stays unless the patch overrides it";
    // Four rules of the profile plus the one of the patch. The patch adds to the list and does not
    // replace it.
    ASSERT_EQ(config.rules.size(), 5u);
    // The first matching rule decides, so a patched rule has an effect for certain only when it
    // stands before the profile's own.
    EXPECT_EQ(config.rules.front().text(), "DOMAIN,patched.test,REJECT");
    // A group with a known name replaces the old definition: the members a, b and DIRECT are gone,
    // not joined with the new one.
    EXPECT_EQ(config.findGroup("Proxy")->proxies, std::vector<std::string>{"b"});

    // A second patch on the same object, now with the DNS override on. It names nothing but dns,
    // which is then stored just as it was given.
    config.applyPatch({{"dns", {{"enable", false}}}}, true);
    EXPECT_EQ(config.settings.dns, nlohmann::json({{"enable", false}}));
}

TEST(ProfileConfig, BadPatchIsAnError)
{
    // The three patches run on one object, so each must throw whatever the failed one before it
    // left behind. They cover a wrong type, a number above 65535 and a rule whose target does not
    // exist.
    auto config = ProfileConfig::parse(kValid);
    EXPECT_THROW(config.applyPatch({{"mixed-port", "x"}}, false), ProfileError);
    EXPECT_THROW(config.applyPatch({{"mixed-port", 70000}}, false), ProfileError);
    EXPECT_THROW(config.applyPatch({{"rule", {"DOMAIN,x,Nowhere"}}}, false), ProfileError);
}

TEST(ProfileConfig, ProviderNodesJoinTheGroupsThatUseThem)
{
    // Group g takes the nodes of the provider it names under use, while "all" asks for everything
    // through include-all. The pattern ^p lets through only names that begin with a small p.
    auto config =
        ProfileConfig::parse("proxies:\n  - {name: own, type: socks5, server: x, port: 9}\n"
                             "proxy-providers:\n  sub: {type: file, path: ./providers/sub.yaml, filter: \"^p\"}\n"
                             "proxy-groups:\n  - {name: g, type: select, proxies: [DIRECT], use: [sub]}\n"
                             "  - {name: all, type: select, proxies: [own, g], include-all: true}\n");
    // Of the four nodes only the first is added. q1 and PASS fail the filter and are dropped
    // without a report; the second p1 passes it, but its name is taken, so it lands in the
    // returned list.
    auto skipped = config.addProviderNodes(config.providers.front(),
        "proxies:\n  - {name: p1, type: socks5, server: x, port: 1}\n  - {name: q1, type: socks5, server: x, port: 2}\n"
        "  - {name: p1, type: socks5, server: y, port: 3}\n  - {name: PASS, type: socks5, server: y, port: 4}\n");
    // Runs after the nodes were added and before groups and their members are asked for.
    config.index();
    // Members listed by the group come first and provider nodes after them. The node "own" is
    // absent, because use brings in the provider's nodes alone.
    EXPECT_EQ(config.members(*config.findGroup("g")), (std::vector<std::string>{"DIRECT", "p1"}));
    // "own" is both listed and covered by include-all, yet it appears once, at its listed place.
    EXPECT_EQ(config.members(*config.findGroup("all")), (std::vector<std::string>{"own", "g", "p1"}));
    EXPECT_EQ(skipped.size(), 1u) << "the second p1; PASS does not pass the filter";
    // Entries that are not mappings make the whole text an error, unlike a repeated name, which
    // costs only that node.
    EXPECT_THROW(config.addProviderNodes(config.providers.front(), "proxies: [1, 2]"), ProfileError);
}

TEST(ProfileConfig, MergedNodesTakeTheAnchorsSettingsAndKeepTheirOwn)
{
    auto config = ProfileConfig::parse("common: &common {type: socks5, server: shared, port: 1080, udp: true}\n"
                                       "login: &login {username: u, password: p, port: 9}\n"
                                       "proxies:\n"
                                       "  - {<<: *common, name: a}\n"
                                       "  - <<: [*login, *common]\n"
                                       "    name: b\n"
                                       "    server: own\n");
    ASSERT_EQ(config.proxies.size(), 2u);
    EXPECT_EQ(config.proxies[0].server, "shared");
    EXPECT_EQ(config.proxies[0].port, 1080);
    EXPECT_TRUE(config.proxies[0].udp);
    EXPECT_EQ(config.proxies[0].line, 4);
    // A key of the node beats a merged one, even though it is written after the merge key.
    EXPECT_EQ(config.proxies[1].server, "own");
    // Both anchors have a port, 9 in login and 1080 in common, and login is named first.
    EXPECT_EQ(config.proxies[1].port, 9) << "the first mapping of the list wins";
    EXPECT_EQ(config.proxies[1].username, "u");
    // The line where the mapping starts, one before the line that holds its name.
    EXPECT_EQ(config.proxies[1].line, 5);
}

}  // namespace
}  // namespace veskar::standin
