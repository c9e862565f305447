/*
 * Checks the table of setting rows and the functions that apply a change, without any widget. A
 * row describes one setting, and toggled, chose, entered and edited combine it with a CoreSettings
 * value to produce changed settings while the input stays as it was. The tests turn both sides
 * into JSON and compare the paths that differ, which catches a write to a neighbouring field.
 * Later tests use the same comparison for the group resets and then cover list and map editing.
 * The loaded language is shared state, so a test that changes it loads English again.
 */
#include "pages/settings/core/CoreSettingsRules.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "support/QtPrinting.h"
#include "widgets/ListPage.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace veskar {
namespace {

using namespace CoreSettingsRules;
using namespace SettingRows;
using Outcome = SettingOutcome<CoreSettings>;

// Puts the separate records under one root, so that the first part of a path names the record it
// lies in. The override flag is a bare value and gives a path of one part, "overrideDns".
OrderedJson asJson(const CoreSettings& s)
{
    return OrderedJson{{"patch", s.patch.toJson()}, {"network", s.network.toJson()},
        {"appSetting", s.appSetting.toJson()}, {"vpn", s.vpn.toJson()}, {"overrideDns", s.overrideDns}};
}

// The paths of the values that differ, down to the first array or scalar.
void diff(const OrderedJson& a, const OrderedJson& b, const std::string& at, std::set<std::string>& out)
{
    if (a.is_object() && b.is_object()) {
        // The keys of both sides are merged, so that an entry found on one side only is compared
        // as well.
        std::set<std::string> keys;
        for (auto it = a.begin(); it != a.end(); ++it) {
            keys.insert(it.key());
        }
        for (auto it = b.begin(); it != b.end(); ++it) {
            keys.insert(it.key());
        }
        for (const std::string& key : keys) {
            // A missing key is read as null. A host added to an empty map is therefore reported
            // under its own path, "patch/hosts/new.example", while a key that is absent on one
            // side and null on the other counts as equal.
            diff(a.value(key, OrderedJson()), b.value(key, OrderedJson()), at.empty() ? key : at + "/" + key, out);
        }
    } else if (a != b) {
        // Arrays are compared whole: one more nameserver gives the path "patch/dns/nameserver"
        // without an index. Two values of different types end here too.
        out.insert(at);
    }
}

// The result is a sorted set without duplicates, so it can be compared directly with a written-out
// set in whatever order that is listed. Equal settings give an empty set.
std::set<std::string> changedPaths(const CoreSettings& before, const CoreSettings& after)
{
    std::set<std::string> out;
    diff(asJson(before), asJson(after), std::string(), out);
    return out;
}

// One change of the row away from the stored value.
CoreSettings changeOf(const Row& row, const CoreSettings& s)
{
    switch (row.kind) {
    case SettingKind::toggle:
        // Asks for the opposite of the current state, so the result differs whatever the default
        // is.
        return toggled(row, s, !row.isOn(s));
    case SettingKind::options:
        for (const QVariant& option : row.options) {
            // Takes the first option that is not the current one; choosing the current one would
            // change no path and prove nothing about the row.
            if (option != row.chosen(s)) {
                return *chose(row, s, option);
            }
        }
        break;
    case SettingKind::input: {
        // The text has to pass the row's check, because the result is dereferenced without a test.
        // 4242 is a valid port and a valid interval, and the DNS inputs accept whatever is typed;
        // only the test URL needs a text of its own.
        const QString text = row.name == QStringLiteral("testUrl") ? QStringLiteral("https://example.org/check")
                                                                   : QStringLiteral("4242");
        return *entered(row, s, text).next;
    }
    case SettingKind::list:
    case SettingKind::map: {
        // Starts from the stored items and adds one, since an edit hands over the complete list.
        // Map entries need a key, list entries go without one; the key used here is the one that
        // reappears in the expected paths.
        QList<ListPageItem> items = row.items(s);
        items.append(row.kind == SettingKind::map
                ? ListPageItem{QStringLiteral("new.example"), QStringLiteral("10.1.2.3")}
                : ListPageItem{std::nullopt, QStringLiteral("10.1.2.3")});
        return edited(row, s, items);
    }
    }
    // Reached when an options row offers nothing but its current value. The failure is recorded
    // and the unchanged settings are returned, so that the caller can go on with the other rows.
    ADD_FAILURE() << "no change for " << row.name.toStdString();
    return s;
}

// The set must be complete: a path missing from it and a path too many both fail the comparison.
struct PathCase {
    const char* row;
    std::set<std::string> paths;
};

TEST(CoreSettingsRows, EachRowWritesOnlyItsOwnField)
{
    // The external controller is the one row with two paths, because switching it on also creates
    // the secret. The paths for hosts and nameserverPolicy end in the new key, because the
    // comparison descends into objects.
    const PathCase cases[] = {
        {"logLevel", {"patch/log-level"}},
        {"ua", {"patch/global-ua"}},
        {"keepAliveInterval", {"patch/keep-alive-interval"}},
        {"testUrl", {"appSetting/testUrl"}},
        {"mixedPort", {"patch/mixed-port"}},
        {"hosts", {"patch/hosts/new.example"}},
        {"ipv6", {"patch/ipv6"}},
        {"allowLan", {"patch/allow-lan"}},
        {"unifiedDelay", {"patch/unified-delay"}},
        {"findProcess", {"patch/find-process-mode"}},
        {"tcpConcurrent", {"patch/tcp-concurrent"}},
        {"geodataLoader", {"patch/geodata-loader"}},
        {"externalController", {"patch/external-controller", "patch/secret"}},
        {"systemProxy", {"network/systemProxy"}},
        {"bypassDomain", {"network/bypassDomain"}},
        {"tun", {"patch/tun/enable"}},
        {"tunStack", {"patch/tun/stack"}},
        {"routeMode", {"network/routeMode"}},
        {"routeAddress", {"patch/tun/route-address"}},
        {"overrideDns", {"overrideDns"}},
        {"dnsStatus", {"patch/dns/enable"}},
        {"listen", {"patch/dns/listen"}},
        {"useHosts", {"patch/dns/use-hosts"}},
        {"useSystemHosts", {"patch/dns/use-system-hosts"}},
        {"dnsIpv6", {"patch/dns/ipv6"}},
        {"respectRules", {"patch/dns/respect-rules"}},
        {"preferH3", {"patch/dns/prefer-h3"}},
        {"dnsMode", {"patch/dns/enhanced-mode"}},
        {"fakeIpRange", {"patch/dns/fake-ip-range"}},
        {"fakeIpFilter", {"patch/dns/fake-ip-filter"}},
        {"defaultNameserver", {"patch/dns/default-nameserver"}},
        {"nameserverPolicy", {"patch/dns/nameserver-policy/new.example"}},
        {"nameserver", {"patch/dns/nameserver"}},
        {"fallback", {"patch/dns/fallback"}},
        {"proxyServerNameserver", {"patch/dns/proxy-server-nameserver"}},
        {"geoip", {"patch/dns/fallback-filter/geoip"}},
        {"geoipCode", {"patch/dns/fallback-filter/geoip-code"}},
        {"geosite", {"patch/dns/fallback-filter/geosite"}},
        {"ipcidr", {"patch/dns/fallback-filter/ipcidr"}},
        {"domain", {"patch/dns/fallback-filter/domain"}},
    };
    // Ties the table above to the real rows: 13 general, 6 network and 21 DNS rows make the 40
    // cases. A row added to a page without a case here fails this count.
    qsizetype all = 0;
    for (Page page : {Page::general, Page::network, Page::dns}) {
        all += rows(page).size();
    }
    EXPECT_EQ(all, static_cast<qsizetype>(std::size(cases)));
    EXPECT_EQ(rows(Page::general).size(), 13);
    EXPECT_EQ(rows(Page::network).size(), 6);
    EXPECT_EQ(rows(Page::dns).size(), 21);
    // Each case starts from these same default settings, so the cases cannot influence one
    // another.
    const CoreSettings stored;
    for (const PathCase& c : cases) {
        const Row& r = row(QString::fromLatin1(c.row));
        EXPECT_EQ(changedPaths(stored, changeOf(r, stored)), c.paths) << c.row;
        // The record a row writes is the one its path lies in.
        const std::string root = c.paths.begin()->substr(0, c.paths.begin()->find('/'));
        // A path without a slash is taken whole, since find() returns npos and substr() then runs
        // to the end. That is how "overrideDns" reaches the last branch. The first path is enough,
        // because both paths of the external controller lie under "patch".
        const Record expected = root == "patch" ? Record::patch
            : root == "network"                 ? Record::network
            : root == "appSetting"              ? Record::appSetting
                                                : Record::overrideDns;
        EXPECT_EQ(r.record, expected) << c.row;
    }
}

// The two lists run in parallel: choosing the option at index i must write the text at index i of
// the second list. They differ where the stored spelling is another one, as with fakeIp and
// "fake-ip".
struct EnumCase {
    const char* row;
    std::vector<std::string> optionNames;
    std::string path;
    std::vector<std::string> written;
};

std::string at(const OrderedJson& json, const std::string& path)
{
    // Walks down one key per path part. A missing key or a value that is not a string throws, so a
    // mistyped path fails the test and cannot pass as an empty text.
    const OrderedJson* node = &json;
    for (const QString& part : QString::fromStdString(path).split(QLatin1Char('/'))) {
        node = &node->at(part.toStdString());
    }
    return node->get<std::string>();
}

TEST(CoreSettingsRows, EnumRowsWriteTheValuesTheCoreReads)
{
    // The options are compared in order, so moving an entry within a row's list fails here even if
    // the values written stay the same.
    const EnumCase cases[] = {
        {"logLevel", {"debug", "info", "warning", "error", "silent"}, "patch/log-level",
            {"debug", "info", "warning", "error", "silent"}},
        {"tunStack", {"gvisor", "system", "mixed"}, "patch/tun/stack", {"gvisor", "system", "mixed"}},
        {"routeMode", {"bypassPrivate", "config"}, "network/routeMode", {"bypassPrivate", "config"}},
        {"dnsMode", {"normal", "fakeIp", "redirHost", "hosts"}, "patch/dns/enhanced-mode",
            {"normal", "fake-ip", "redir-host", "hosts"}},
        {"ua", {"", "clash-verge/v1.6.6", "ClashforWindows/0.19.23"}, "patch/global-ua",
            {"", "clash-verge/v1.6.6", "ClashforWindows/0.19.23"}},
    };
    for (const EnumCase& c : cases) {
        const Row& r = row(QString::fromLatin1(c.row));
        std::vector<std::string> names;
        for (const QVariant& option : r.options) {
            names.push_back(option.toString().toStdString());
        }
        EXPECT_EQ(names, c.optionNames) << c.row;
        for (qsizetype i = 0; i < r.options.size(); ++i) {
            const OrderedJson json = asJson(*chose(r, CoreSettings(), r.options[i]));
            // The first user agent option is stored as null, which at() could not read as a
            // string. It is mapped to an empty text here, so the case can list "" for it.
            const std::string written =
                c.path == "patch/global-ua" && json["patch"]["global-ua"].is_null() ? std::string() : at(json, c.path);
            EXPECT_EQ(written, c.written[static_cast<size_t>(i)]) << c.row << " " << i;
        }
    }
    // Covers switches whose two states are stored as words, not as true and false: findProcess,
    // for example, writes "always" when on and "off" when off.
    struct SwitchCase {
        const char* row;
        std::string path;
        std::string on;
        std::string off;
    };
    const SwitchCase switches[] = {
        {"findProcess", "patch/find-process-mode", "always", "off"},
        {"geodataLoader", "patch/geodata-loader", "memconservative", "standard"},
        {"externalController", "patch/external-controller", "127.0.0.1:9090", ""},
    };
    for (const SwitchCase& c : switches) {
        const Row& r = row(QString::fromLatin1(c.row));
        // The wanted state is passed in, not flipped from the current one, so both directions can
        // be checked from fresh default settings.
        EXPECT_EQ(at(asJson(toggled(r, CoreSettings(), true)), c.path), c.on) << c.row;
        EXPECT_EQ(at(asJson(toggled(r, CoreSettings(), false)), c.path), c.off) << c.row;
    }
}

TEST(CoreSettingsRows, ADismissedDialogChangesNothing)
{
    CoreSettings stored;
    // A user agent is stored so that the last check starts from something to clear; from the
    // default settings it would pass without any change.
    stored.patch.globalUa = QStringLiteral("clash-verge/v1.6.6");
    for (const char* name : {"ua", "logLevel", "tunStack", "routeMode", "dnsMode"}) {
        EXPECT_FALSE(chose(row(QString::fromLatin1(name)), stored, std::nullopt)) << name;
    }
    for (const char* name : {"mixedPort", "keepAliveInterval", "testUrl", "listen"}) {
        // A dismissed input gives neither new settings nor a failure. This sets it apart from a
        // refused text, which has a failure, and from an accepted one, which has new settings, so
        // a caller must not take missing settings for an error.
        const Outcome outcome = entered(row(QString::fromLatin1(name)), stored, std::nullopt);
        EXPECT_FALSE(outcome.next) << name;
        EXPECT_TRUE(outcome.failure.isEmpty()) << name;
    }
    // Choosing the default entry is what clears the user agent.
    EXPECT_EQ(chose(row(QStringLiteral("ua")), stored, QString())->patch.globalUa, std::nullopt);
}

// The language defaults to English, so only the cases with translated messages name one.
struct ValidatorCase {
    const char* row;
    const char* text;
    const char* failure;  // empty: accepted
    const char* language = "en";
};

TEST(CoreSettingsRows, Validators)
{
    const ValidatorCase cases[] = {
        {"mixedPort", "1023", "Invalid port"},
        {"mixedPort", "1024", ""},
        {"mixedPort", "49151", ""},
        {"mixedPort", "49152", "Invalid port"},
        {"mixedPort", "0", "Invalid port"},
        {"mixedPort", "-8080", "Invalid port"},
        {"mixedPort", "80a", "Invalid number"},
        {"mixedPort", "", "Invalid number"},
        {"keepAliveInterval", "0", "Invalid keepAliveInterval"},
        {"keepAliveInterval", "1", ""},
        {"keepAliveInterval", "86400", ""},
        {"keepAliveInterval", "ten", "Invalid number"},
        {"testUrl", "HTTP://example.org", "Invalid url"},
        {"testUrl", "example", "Invalid url"},
        // The delay test is a web request: only http and https addresses.
        {"testUrl", "ftp://example.org", "Invalid url"},
        {"testUrl", "https://anything at all", ""},
        {"testUrl", "http://", ""},
        // The DNS inputs take any text, the empty one too: the core judges them.
        {"listen", "", ""},
        {"fakeIpRange", " 198.18.0.1/16 ", ""},
        {"geoipCode", "", ""},
        // The failures read in the user's language.
        {"mixedPort", "1023", "پورت نامعتبر است", "fa"},
        {"mixedPort", "80a", "عدد نامعتبر است", "fa"},
        {"keepAliveInterval", "0", "مقدار keepAliveInterval نامعتبر است", "fa"},
        {"testUrl", "example", "نشانی نامعتبر است", "fa"},
        {"testUrl", "example", "無効なURLです", "ja"},
    };
    const CoreSettings stored;
    for (const ValidatorCase& c : cases) {
        // Loaded before the row is asked, because the failure comes back as finished text in the
        // current language and not as a key.
        AppLocalizations::load(LocaleRecord{QString::fromLatin1(c.language), std::nullopt, std::nullopt});
        const Row& r = row(QString::fromLatin1(c.row));
        // The typed text and the failure are read as UTF-8, since some of the expected messages
        // are in Persian or Japanese; row names and language codes are plain ASCII.
        const Outcome outcome = entered(r, stored, QString::fromUtf8(c.text));
        EXPECT_EQ(outcome.failure, QString::fromUtf8(c.failure)) << c.row << " " << c.text;
        // Exactly one of the two is present for a typed text: new settings or a failure.
        EXPECT_EQ(outcome.next.has_value(), outcome.failure.isEmpty()) << c.row << " " << c.text;
        if (outcome.next && r.page == Page::dns) {
            EXPECT_EQ(r.text(*outcome.next), QString::fromUtf8(c.text)) << "stored as typed: " << c.text;
        }
    }
    // Needed because the last cases leave another language loaded.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
}

// Override reads in Persian: the hosts rows are no English word there.
TEST(CoreSettingsRows, PersianOverrideTextsHoldNoEnglishHosts)
{
    AppLocalizations::load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
    const AppLocalizations& texts = appLocalizations();
    const CoreSettings stored;
    // The texts are collected first and judged later, so that all lookups happen while Persian is
    // loaded.
    QStringList shown;
    for (const Page page : {Page::general, Page::network, Page::dns}) {
        for (const Row& r : rows(page)) {
            shown << texts.lookupKey(r.titleKey);
            if (r.sectionKey) {
                shown << texts.lookupKey(*r.sectionKey);
            }
            if (r.descriptionKey) {
                shown << texts.lookupKey(*r.descriptionKey);
            }
            // Options that name a core value ("hosts" as a DNS mode) are the core's words, kept.
            for (const QVariant& option : r.options) {
                if (const SettingText label = r.label(option); label.isKey) {
                    shown << texts.lookupKey(label.value);
                }
            }
        }
    }
    // English is restored before the first assertion: a failed ASSERT leaves the test at once and
    // would otherwise keep Persian loaded for the tests that follow.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    // With an empty list the loop below would pass without having checked anything.
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& text : shown) {
        EXPECT_FALSE(text.contains(QStringLiteral("hosts"), Qt::CaseInsensitive)) << text;
    }
}

TEST(CoreSettingsRows, ResetValuesOfTheInputDialogs)
{
    // Holds the port and the DNS listen address of the build. 7999 differs from the usual 7890, so
    // a reset value written into the row itself would be noticed.
    const CoreSettingsDefaults defaults{7999, QStringLiteral("0.0.0.0:1153")};
    // The port reset gives the port this build starts with, not 7890.
    EXPECT_EQ(row(QStringLiteral("mixedPort")).resetValue(defaults), QStringLiteral("7999"));
    EXPECT_EQ(row(QStringLiteral("keepAliveInterval")).resetValue(defaults), QStringLiteral("30"));
    EXPECT_EQ(row(QStringLiteral("testUrl")).resetValue(defaults), AppSettingProps::defaultTestUrl());
    // Tests the function itself and does not call it: this row has none, so code that shows a
    // reset value has to check for it before calling.
    EXPECT_FALSE(row(QStringLiteral("listen")).resetValue);
}

TEST(CoreSettingsRows, OpeningTheExternalControllerGivesItAFreshSecret)
{
    const Row& r = row(QStringLiteral("externalController"));
    const CoreSettings open = toggled(r, CoreSettings(), true);
    // The pattern is anchored at both ends: exactly 32 lowercase hexadecimal digits, with nothing
    // before or after them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(open.patch.secret).hasMatch())
        << open.patch.secret.toStdString();
    EXPECT_EQ(r.copyable(open), open.patch.secret);
    // The secret must also reach the JSON form of the settings, not just the value in memory.
    EXPECT_EQ(open.patch.toJson().at("secret"), open.patch.secret.toStdString());
    // Closes and opens the controller again. The second secret must be a new one, so a text copied
    // earlier no longer matches; two equal draws of 32 hexadecimal digits are too unlikely to
    // matter.
    const CoreSettings again = toggled(r, toggled(r, open, false), true);
    EXPECT_NE(again.patch.secret, open.patch.secret);
    const CoreSettings closed = toggled(r, open, false);
    // Closing clears the secret, and with it the text offered for copying.
    EXPECT_TRUE(closed.patch.secret.isEmpty());
    EXPECT_TRUE(r.copyable(closed).isEmpty());
}

TEST(CoreSettingsRows, TheRouteAddressRowShowsOnlyForTheConfigMode)
{
    const Row& r = row(QStringLiteral("routeAddress"));
    CoreSettings s;
    // The address is set before the mode is tried, which shows that the mode alone decides: a
    // filled list stays hidden with bypassPrivate.
    s.patch.tun.routeAddress = {QStringLiteral("10.9.0.0/16")};
    s.network.routeMode = RouteMode::bypassPrivate;
    EXPECT_FALSE(isVisible(r, s));
    s.network.routeMode = RouteMode::config;
    EXPECT_TRUE(isVisible(r, s));
    EXPECT_EQ(listOf(r.items(s)), s.patch.tun.routeAddress);
    // No other row of the network page depends on the mode in this way; with default settings they
    // are all visible.
    for (const Row& other : rows(Page::network)) {
        if (other.name != r.name) {
            EXPECT_TRUE(isVisible(other, CoreSettings())) << other.name.toStdString();
        }
    }
}

TEST(CoreSettingsRows, SubtitlesShowTheValueOrTheDescription)
{
    // The flag in the expected text tells a translation key from a literal value:
    // "routeMode_config" is looked up, while "fakeIp" and "mixed" are shown as they stand. Only
    // the route mode is set here, so the other rows show their defaults, and an unset user agent
    // reads as the key defaultText. The hosts row shows its description instead of its entries.
    CoreSettings s;
    s.network.routeMode = RouteMode::config;
    EXPECT_EQ(subtitle(row(QStringLiteral("routeMode")), s), (SettingText{QStringLiteral("routeMode_config"), true}));
    EXPECT_EQ(subtitle(row(QStringLiteral("ua")), s), (SettingText{QStringLiteral("defaultText"), true}));
    EXPECT_EQ(subtitle(row(QStringLiteral("dnsMode")), s), (SettingText{QStringLiteral("fakeIp"), false}));
    EXPECT_EQ(subtitle(row(QStringLiteral("tunStack")), s), (SettingText{QStringLiteral("mixed"), false}));
    EXPECT_EQ(subtitle(row(QStringLiteral("listen")), s), (SettingText{s.patch.dns.listen, false}));
    EXPECT_EQ(subtitle(row(QStringLiteral("hosts")), s), (SettingText{QStringLiteral("hostsDesc"), true}));
}

// Sets values in the tun, DNS, hosts, VPN and network settings and the override flag all at once,
// so that a reset that writes outside its own group is seen as a lost value.
CoreSettings busy()
{
    CoreSettings s;
    s.patch.tun.enable = true;
    s.patch.tun.stack = TunStack::gvisor;
    s.patch.tun.routeAddress = {QStringLiteral("10.9.0.0/16")};
    s.patch.dns.listen = QStringLiteral("127.0.0.1:5353");
    s.patch.dns.enhancedMode = DnsMode::redirHost;
    s.patch.dns.nameserverPolicy.insert(QStringLiteral("x.example"), QStringLiteral("1.1.1.1"));
    s.patch.dns.fallbackFilter.geosite = {QStringLiteral("other")};
    s.patch.hosts = {{QStringLiteral("nas.lan"), QStringLiteral("192.168.1.2")}};
    s.patch.mixedPort = 8000;
    s.network.systemProxy = false;
    s.network.bypassDomain = {QStringLiteral("*.corp")};
    s.network.routeMode = RouteMode::config;
    s.vpn.enable = false;
    s.overrideDns = true;
    return s;
}

TEST(CoreSettingsResets, EachResetWritesItsGroupAndKeepsTheRest)
{
    const CoreSettings s = busy();
    const CoreSettingsDefaults defaults{7999, QStringLiteral("0.0.0.0:1153")};

    const CoreSettings network = resetNetwork(s);
    EXPECT_EQ(network.patch.tun, Tun());
    EXPECT_EQ(network.vpn, VpnProps());
    EXPECT_EQ(network.network, s.network);  // switch, bypass list and route mode kept
    EXPECT_EQ(network.overrideDns, s.overrideDns);
    // The full set of differences is compared, which also covers fields not checked one by one
    // above, such as the port of 8000: had the reset touched it, "patch/mixed-port" would appear
    // here.
    EXPECT_EQ(changedPaths(s, network),
        (std::set<std::string>{"patch/tun/enable", "patch/tun/route-address", "patch/tun/stack", "vpn/enable"}));

    const CoreSettings dns = resetDns(s, defaults);
    // The expected result is a default Dns except for the listen address, which the reset takes
    // from the defaults passed in.
    Dns expected;
    expected.listen = QStringLiteral("0.0.0.0:1153");
    EXPECT_EQ(dns.patch.dns, expected);
    EXPECT_EQ(dns.patch.hosts, s.patch.hosts);
    EXPECT_TRUE(dns.overrideDns);
    // The number of changed DNS fields is left open; what counts is where they lie. Searching
    // backwards from position 0 can only match at the start, so the result is 0 exactly when the
    // path begins with "patch/dns/". A change to "patch/hosts" would fail.
    for (const std::string& path : changedPaths(s, dns)) {
        EXPECT_EQ(path.rfind("patch/dns/", 0), 0u) << path;
    }

    // Works on the busy settings, not on the result of an earlier reset, so the one path that may
    // change is the bypass list.
    const CoreSettings bypass = resetBypass(s);
    EXPECT_EQ(bypass.network.bypassDomain, NetworkProps::defaultBypassDomain());
    EXPECT_EQ(changedPaths(s, bypass), (std::set<std::string>{"network/bypassDomain"}));
    // Five service domains, then the local and private ranges in order.
    QStringList exact = NetworkProps::defaultBypassDomain().mid(0, 5);
    // The first five entries are taken from the built-in list itself, so this comparison does not
    // check them. It fixes what follows them and the order: 5 + 4 + 16 + 1 gives 26 entries.
    exact << QStringLiteral("localhost") << QStringLiteral("*.local") << QStringLiteral("127.*")
          << QStringLiteral("10.*");
    for (int second = 16; second <= 31; ++second) {
        exact << QStringLiteral("172.%1.*").arg(second);
    }
    exact << QStringLiteral("192.168.*");
    EXPECT_EQ(bypass.network.bypassDomain, exact);
}

TEST(CoreSettingsEditors, ListRules)
{
    // Plain list entries have no key, only a text.
    const auto texts = [](std::initializer_list<const char*> list) {
        QList<ListPageItem> out;
        for (const char* t : list) {
            out.append(ListPageItem{std::nullopt, QString::fromUtf8(t)});
        }
        return out;
    };
    // The same text stands at positions 0 and 2, so the checks below can tell an edit by position
    // from an edit by text.
    const QList<ListPageItem> items = texts({"a", "b", "a"});
    // An equal text is added as a second entry; blanks are kept.
    EXPECT_EQ(listOf(ListPage::withAdded(items, ListPageItem{std::nullopt, QStringLiteral(" a ")})),
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral(" a ")}));
    // With two equal texts, the row pressed is the one deleted or edited.
    EXPECT_EQ(listOf(ListPage::withRemoved(items, 2)), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Removing position 0 leaves b, a, whereas removing position 2 above left a, b. Code that
    // searched for the text "a" would give the same list both times.
    EXPECT_EQ(listOf(ListPage::withRemoved(items, 0)), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(listOf(ListPage::withEdited(items, 2, items[2], ListPageItem{std::nullopt, QStringLiteral("c")})),
        (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // An edit keeps its place.
    EXPECT_EQ(listOf(ListPage::withEdited(items, 1, items[1], ListPageItem{std::nullopt, QStringLiteral("c")})),
        (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("a")}));
    // Editing an entry to its own text stores an equal list.
    const Row& r = row(QStringLiteral("nameserver"));
    // The default settings must hold at least one nameserver, because the check below edits the
    // entry at position 0. The complete settings are compared, so no other field may change
    // either.
    const CoreSettings stored;
    EXPECT_EQ(edited(r, stored, ListPage::withEdited(r.items(stored), 0, r.items(stored)[0], r.items(stored)[0])),
        stored);
}

TEST(CoreSettingsEditors, MapRules)
{
    // Builds items with a key and a value, unlike the plain texts of the list rules.
    const auto pairs = [](std::initializer_list<std::pair<const char*, const char*>> list) {
        QList<ListPageItem> out;
        for (const auto& [k, v] : list) {
            out.append(ListPageItem{QString::fromUtf8(k), QString::fromUtf8(v)});
        }
        return out;
    };
    // The list functions work on positions and may leave two items with the same key; turning the
    // items into a map settles that. Renaming c to a gives a=1, b=2, a=3, which becomes a=3, b=2.
    const QList<ListPageItem> items = pairs({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    // A key renamed onto an earlier key: one entry, at the earlier place, with the later value.
    const StringMap renamed =
        mapOf(ListPage::withEdited(items, 2, items[2], ListPageItem{QStringLiteral("a"), QStringLiteral("3")}));
    EXPECT_EQ(mapItems(renamed), pairs({{"a", "3"}, {"b", "2"}}));
    // A duplicate key added at the end keeps the first place and takes the last value.
    const StringMap added = mapOf(ListPage::withAdded(items, ListPageItem{QStringLiteral("b"), QStringLiteral("9")}));
    // Before the conversion the items are a=1, b=2, c=3, b=9. The second b overwrites the value
    // but not the place, so b stays between a and c.
    EXPECT_EQ(mapItems(added), pairs({{"a", "1"}, {"b", "9"}, {"c", "3"}}));
    // Deleting a key removes it only.
    EXPECT_EQ(mapItems(mapOf(ListPage::withRemoved(items, 1))), pairs({{"a", "1"}, {"c", "3"}}));
    // The written map keeps the order of the items through the record.
    const Row& policy = row(QStringLiteral("nameserverPolicy"));
    // The keys are in no alphabetical order, and one of them contains a colon. A container that
    // sorted its keys would put a.example first and fail both checks below.
    const QList<ListPageItem> order =
        pairs({{"z.example", "1.1.1.1"}, {"geosite:cn", "223.5.5.5"}, {"a.example", "8.8.8.8"}});
    const CoreSettings written = edited(policy, CoreSettings(), order);
    EXPECT_EQ(policy.items(written), order);
    // Sends the settings through text and back, as saving and loading would. The order survives
    // only if each step keeps it: writing the JSON object, parsing it with an order-keeping type,
    // and filling the map again.
    const ClashConfig loaded = ClashConfig::fromJson(OrderedJson::parse(written.patch.toJson().dump()));
    EXPECT_EQ(mapItems(loaded.dns.nameserverPolicy), order);
}

}  // namespace
}  // namespace veskar
