#include "model/ClashConfig.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

ClashConfig read(const char* text)
{
    return ClashConfig::fromJson(OrderedJson::parse(text));
}

std::vector<std::string> keys(const OrderedJson& object)
{
    std::vector<std::string> out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        out.push_back(it.key());
    }
    return out;
}

TEST(ClashConfig, NewRecordKeepsTheLanClosedAndRoundTrips)
{
    const ClashConfig fresh;
    EXPECT_FALSE(fresh.allowLan);
    EXPECT_EQ(read("{}"), fresh);
    const OrderedJson written = fresh.toJson();
    EXPECT_EQ(ClashConfig::fromJson(written), fresh);
    EXPECT_EQ(keys(written),
        (std::vector<std::string>{"mixed-port", "mode", "allow-lan", "log-level", "ipv6", "find-process-mode",
            "keep-alive-interval", "unified-delay", "tcp-concurrent", "tun", "dns", "geox-url", "geodata-loader",
            "proxy-groups", "rule", "global-ua", "external-controller", "secret", "hosts"}));
    EXPECT_TRUE(written.at("global-ua").is_null());
    EXPECT_EQ(written.at("external-controller"), "");
    EXPECT_EQ(written.at("dns").at("enhanced-mode"), "fake-ip");

    const ClashConfig on = fresh.copyWith({.allowLan = true});
    EXPECT_TRUE(ClashConfig::fromJson(on.toJson()).allowLan);
}

TEST(ClashConfig, ReadsTheBuiltInNestedRecords)
{
    const ClashConfig c = read("{}");
    EXPECT_EQ(c.tun.device, QStringLiteral("Quorvel"));
    EXPECT_EQ(c.tun.dnsHijack, QStringList{QStringLiteral("any:53")});
    EXPECT_EQ(c.dns.listen, QStringLiteral("0.0.0.0:1053"));
    EXPECT_EQ(c.dns.proxyServerNameserver.first(), c.dns.nameserver.first());
    EXPECT_EQ(c.dns.nameserverPolicy.value(QStringLiteral("geosite:cn")), c.dns.nameserver.first());
    EXPECT_EQ(c.dns.fallbackFilter.geoipCode, QStringLiteral("CN"));
}

TEST(ClashConfig, HostsAndNameserverPoliciesKeepTheirOrderThroughSaveAndLoad)
{
    const ClashConfig loaded =
        read(R"({"hosts": {"zeta.lan": "10.0.0.9", "alpha.lan": "10.0.0.1", "mid.lan": "10.0.0.5"},
        "dns": {"nameserver-policy": {"geosite:cn": "223.5.5.5", "+.b.example": "1.1.1.1", "a.example": "8.8.8.8"}}})");
    EXPECT_EQ(loaded.hosts.keys(),
        (QStringList{QStringLiteral("zeta.lan"), QStringLiteral("alpha.lan"), QStringLiteral("mid.lan")}));
    const OrderedJson saved = loaded.toJson();
    EXPECT_EQ(keys(saved.at("hosts")), (std::vector<std::string>{"zeta.lan", "alpha.lan", "mid.lan"}));
    EXPECT_EQ(keys(saved.at("dns").at("nameserver-policy")),
        (std::vector<std::string>{"geosite:cn", "+.b.example", "a.example"}));
    const ClashConfig again = ClashConfig::fromJson(OrderedJson::parse(saved.dump()));
    EXPECT_EQ(again.dns.nameserverPolicy.keys(),
        (QStringList{QStringLiteral("geosite:cn"), QStringLiteral("+.b.example"), QStringLiteral("a.example")}));
    EXPECT_EQ(again.hosts.value(QStringLiteral("alpha.lan")), QStringLiteral("10.0.0.1"));
}

TEST(ClashConfig, MapsCompareByEntriesWhateverTheirOrder)
{
    StringMap ab{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("2")}};
    const StringMap ba{{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}};
    EXPECT_EQ(ab, ba);
    EXPECT_FALSE(ab == (StringMap{{QStringLiteral("a"), QStringLiteral("1")}}));
    EXPECT_FALSE(
        ab == (StringMap{{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("3")}}));
    // A key put again keeps its place.
    ab.insert(QStringLiteral("a"), QStringLiteral("9"));
    EXPECT_EQ(ab.keys(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(ab.value(QStringLiteral("a")), QStringLiteral("9"));
}

TEST(ClashConfig, TolerantAndStrictReading)
{
    struct Case {
        const char* json;
        bool fails;
        std::function<bool(const ClashConfig&)> check;
    };
    const ClashConfig d;
    const Case cases[] = {
        // tolerant nested records fall back as a whole
        {R"({"tun":{"enable":true,"stack":"bogus"}})", false,
            [&](const ClashConfig& c) {
                return c.tun == d.tun && !c.tun.enable;
            }},
        {R"({"tun":{"enable":true,"stack":"system"}})", false,
            [](const ClashConfig& c) {
                return c.tun.enable && c.tun.stack == TunStack::system;
            }},
        {R"({"tun":"on"})", true, nullptr},
        {R"({"dns":{"enable":false,"fallback-filter":{"geoip":"yes"}}})", false,
            [&](const ClashConfig& c) {
                return c.dns == d.dns;
            }},
        {R"({"dns":{"enhanced-mode":"fakeIp"}})", false,
            [&](const ClashConfig& c) {
                return c.dns == d.dns;
            }},
        {R"({"dns":{"enhanced-mode":"redir-host","ipv6":true}})", false,
            [](const ClashConfig& c) {
                return c.dns.enhancedMode == DnsMode::redirHost && c.dns.ipv6;
            }},
        {R"({"geox-url":{"mmdb":"https://m.example/x"}})", false,
            [&](const ClashConfig& c) {
                return c.geoXUrl.mmdb == QStringLiteral("https://m.example/x") && c.geoXUrl.asn == d.geoXUrl.asn &&
                    c.geoXUrl.geosite == d.geoXUrl.geosite;
            }},
        {R"({"geox-url":{"asn":5}})", false,
            [&](const ClashConfig& c) {
                return c.geoXUrl == d.geoXUrl;
            }},
        // enumerations
        {R"({"mode":"Rule"})", true, nullptr},
        {R"({"mode":"global"})", false,
            [](const ClashConfig& c) {
                return c.mode == Mode::global;
            }},
        {R"({"find-process-mode":"sometimes"})", false,
            [](const ClashConfig& c) {
                return c.findProcessMode == FindProcessMode::off;
            }},
        {R"({"find-process-mode":"always"})", false,
            [](const ClashConfig& c) {
                return c.findProcessMode == FindProcessMode::always;
            }},
        {R"({"external-controller":""})", false,
            [](const ClashConfig& c) {
                return c.externalController == ExternalControllerStatus::close;
            }},
        {R"({"external-controller":"127.0.0.1:9090"})", false,
            [](const ClashConfig& c) {
                return c.externalController == ExternalControllerStatus::open;
            }},
        {R"({"external-controller":"127.0.0.1:9091"})", true, nullptr},
        {R"({"log-level":"verbose"})", true, nullptr},
        // numbers, types, nulls
        {R"({"mixed-port":7890.9,"keep-alive-interval":null})", false,
            [](const ClashConfig& c) {
                return c.mixedPort == 7890 && c.keepAliveInterval == 30;
            }},
        {R"({"mixed-port":"7890"})", true, nullptr},
        {R"({"mixed-port":1e30})", true, nullptr},
        {R"({"ipv6":1})", true, nullptr},
        {R"({"rule":["MATCH,DIRECT",3]})", true, nullptr},
        {R"({"hosts":{"a":1}})", true, nullptr},
        {R"({"global-ua":"ua/1","unknown-key":[1]})", false,
            [](const ClashConfig& c) {
                return c.globalUa == QStringLiteral("ua/1");
            }},
        // proxy groups
        {R"({"proxy-groups":[{"name":"G","type":"select"}]})", false,
            [](const ClashConfig& c) {
                return c.proxyGroups.size() == 1 && c.proxyGroups[0].type == GroupType::Selector;
            }},
        {R"({"proxy-groups":[{"name":"G","type":"Selector"}]})", true, nullptr},
        {R"({"proxy-groups":[{"type":"select"}]})", true, nullptr},
        {R"({"proxy-groups":{}})", true, nullptr},
    };
    for (const Case& c : cases) {
        if (c.fails) {
            EXPECT_THROW(read(c.json), JsonReadError) << c.json;
        } else {
            EXPECT_TRUE(c.check(read(c.json))) << c.json;
        }
    }
}

TEST(ClashConfig, ErrorsNameTheKey)
{
    try {
        read(R"({"proxy-groups":[{"name":"G","type":"Selector"}]})");
        FAIL();
    } catch (const JsonReadError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("ClashConfig"), std::string::npos) << what;
        EXPECT_NE(what.find("\"proxy-groups\""), std::string::npos) << what;
        EXPECT_NE(what.find("\"type\""), std::string::npos) << what;
    }
}

TEST(ClashConfig, ProxyGroupRoundTripsWithItsStoredKeys)
{
    const auto text = R"({"name":"G","type":"url-test","proxies":["a","b"],"use":null,"interval":300,)"
                      R"("lazy":true,"url":"https://t.example/","timeout":5000,"max-failed-times":3,)"
                      R"("filter":"HK","expected-filter":"x","exclude-type":"direct","expected-status":204,)"
                      R"("hidden":false,"icon":null})";
    const ProxyGroup g = ProxyGroup::fromJson(OrderedJson::parse(text));
    EXPECT_EQ(g.type, GroupType::URLTest);
    EXPECT_EQ(g.excludeFilter, QStringLiteral("x"));
    EXPECT_EQ(g.toJson().dump(), OrderedJson::parse(text).dump());
    const ProxyGroup cleared = g.copyWith({.interval = std::nullopt, .hidden = true});
    EXPECT_FALSE(cleared.interval.has_value());
    EXPECT_EQ(cleared.hidden, true);
    EXPECT_EQ(cleared.proxies, g.proxies);
}

TEST(ClashConfig, EqualityAndCopies)
{
    const ClashConfig a = read(R"({"hosts":{"a":"1","b":"2"},"rule":["x","y"]})");
    const ClashConfig b = read(R"({"hosts":{"b":"2","a":"1"},"rule":["x","y"]})");
    const ClashConfig c = read(R"({"hosts":{"a":"1","b":"2"},"rule":["y","x"]})");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    const ClashConfig withUa = a.copyWith({.globalUa = QStringLiteral("ua")});
    EXPECT_EQ(withUa.globalUa, QStringLiteral("ua"));
    EXPECT_EQ(withUa.copyWith({}).globalUa, QStringLiteral("ua"));  // left out keeps
    EXPECT_FALSE(withUa.copyWith({.globalUa = std::nullopt}).globalUa.has_value());  // null clears
    EXPECT_EQ(withUa.copyWith({.mixedPort = std::nullopt}).mixedPort, 7890);  // null keeps

    const ClashConfig tunOn = a.copyWithTun({.enable = true});
    EXPECT_TRUE(tunOn.tun.enable);
    EXPECT_EQ(tunOn.tun.device, a.tun.device);
    EXPECT_EQ(tunOn.hosts, a.hosts);
    const ClashConfig filtered = a.copyWithFallbackFilter({.geoip = false});
    EXPECT_FALSE(filtered.dns.fallbackFilter.geoip);
    EXPECT_EQ(filtered.dns.nameserver, a.dns.nameserver);
    EXPECT_EQ(a.copyWithDns({.ipv6 = true}).dns.ipv6, true);
}

}  // namespace
}  // namespace veskar
