/*
 * Describes the settings as tables of rows, each a bundle of text keys and functions that read or
 * change one value in a CoreSettings. Small builders fill in the parts shared by a kind of row,
 * and one function per page lists its rows in display order. Setters change the CoreSettings
 * passed to them and store nothing themselves; the row's record tells which stored part was
 * touched. Input setters with a check run it before assigning, so a failure leaves the value as it
 * was. The tables hold keys, not translated text, so they can be built once and kept.
 */
#include "pages/settings/core/CoreSettingsRules.h"

#include "l10n/AppLocalizations.h"
#include "model/Enums.h"
#include "model/StringExtension.h"

#include <stdexcept>

namespace veskar {
namespace CoreSettingsRules {
namespace {

// Reads the bytes as Latin-1, so the names and keys in the tables must stay within that range.
QString key(const char* text)
{
    return QString::fromLatin1(text);
}

// The default label: the option's own text with the flag false. Labels that hand out a translation
// key, such as defaultText, set the flag to true.
SettingText named(const QVariant& option)
{
    return SettingText{option.toString(), false};
}

// Options are carried as enumeration names, not numbers; enumOf turns a chosen name back into its
// value.
template<class E> QList<QVariant> enumOptions()
{
    QList<QVariant> out;
    for (const E value : enumValues<E>()) {
        out.append(enumName(value));
    }
    return out;
}

// Options reach here only from the row's own list, so every name is one of the enumeration's.
template<class E> E enumOf(const QVariant& option)
{
    // Compares names through the same enumName that made the options, so the two directions cannot
    // drift apart.
    for (const E value : enumValues<E>()) {
        if (enumName(value) == option.toString()) {
            return value;
        }
    }
    // Reached when no name matches, for example if a caller passes an empty option.
    throw std::invalid_argument("not an option of the row");
}

// Builders of the five kinds, so each table line names only what differs.
Row toggle(const char* name, Page page, Record record, const char* title, std::optional<QString> description,
    const char* icon, std::function<bool(const CoreSettings&)> isOn, std::function<void(CoreSettings&, bool)> setOn)
{
    Row row;
    row.name = key(name);
    row.page = page;
    row.kind = SettingKind::toggle;
    row.record = record;
    row.titleKey = key(title);
    row.descriptionKey = std::move(description);
    row.icon = key(icon);
    row.isOn = std::move(isOn);
    row.setOn = std::move(setOn);
    return row;
}

// What chosen returns has to equal one of the choices for that choice to be recognised, so both
// must use the same form, such as enumName on either side.
Row options(const char* name, Page page, Record record, const char* title, const char* icon, QList<QVariant> choices,
    std::function<QVariant(const CoreSettings&)> chosen, std::function<void(CoreSettings&, const QVariant&)> setOption,
    std::function<SettingText(const QVariant&)> label = named)
{
    Row row;
    row.name = key(name);
    row.page = page;
    row.kind = SettingKind::options;
    row.record = record;
    row.titleKey = key(title);
    row.icon = key(icon);
    row.options = std::move(choices);
    row.chosen = std::move(chosen);
    row.setOption = std::move(setOption);
    row.label = std::move(label);
    return row;
}

// Takes no record, so the row keeps the default, patch. A row whose setter writes elsewhere has to
// set its record afterwards, as testUrl does.
Row input(const char* name, Page page, const char* title, const char* icon,
    std::function<QString(const CoreSettings&)> text, std::function<void(CoreSettings&, const QString&)> setText)
{
    Row row;
    row.name = key(name);
    row.page = page;
    row.kind = SettingKind::input;
    row.titleKey = key(title);
    row.icon = key(icon);
    row.text = std::move(text);
    row.setText = std::move(setText);
    return row;
}

// A single accessor returning a reference to the field serves both reading and writing, so the two
// cannot point at different lists.
Row list(const char* name, Page page, Record record, const char* title, std::optional<QString> description,
    std::function<QStringList&(CoreSettings&)> field)
{
    Row row;
    row.name = key(name);
    row.page = page;
    row.kind = SettingKind::list;
    row.record = record;
    row.titleKey = key(title);
    row.descriptionKey = std::move(description);
    row.items = [field](const CoreSettings& settings) {
        // The accessor needs a mutable CoreSettings, while reading gets a const one, hence the
        // copy. The items are built before the copy goes away and hold their own strings.
        CoreSettings copy = settings;
        return listItems(field(copy));
    };
    // Replaces the whole list with the edited items; it does not merge.
    row.setItems = [field](CoreSettings& settings, const QList<ListPageItem>& items) {
        field(settings) = listOf(items);
    };
    return row;
}

// Works like list, but the items carry keys. The record stays at patch, so the accessor must
// return a map inside patch.
Row map(const char* name, Page page, const char* title, std::optional<QString> description, const char* icon,
    std::function<StringMap&(CoreSettings&)> field)
{
    Row row;
    row.name = key(name);
    row.page = page;
    row.kind = SettingKind::map;
    row.titleKey = key(title);
    row.descriptionKey = std::move(description);
    row.icon = key(icon);
    row.items = [field](const CoreSettings& settings) {
        CoreSettings copy = settings;
        return mapItems(field(copy));
    };
    row.setItems = [field](CoreSettings& settings, const QList<ListPageItem>& items) {
        field(settings) = mapOf(items);
    };
    return row;
}

// Goes on the row that starts a section; the rows after it carry no key. On the network page,
// systemProxy has "system", bypassDomain has none, and tun then starts "options".
Row withSection(Row row, const char* section)
{
    row.sectionKey = key(section);
    return row;
}

// Gives the optional that the builders expect; rows without a description pass std::nullopt
// instead.
std::optional<QString> desc(const char* description)
{
    return key(description);
}

// The order of the appends is the order on the page. The names are what row() searches for, so
// renaming one breaks lookups by the old name.
QList<Row> generalRows()
{
    constexpr Page g = Page::general;
    constexpr Record patch = Record::patch;
    QList<Row> out;
    out.append(options(
        "logLevel", g, patch, "logLevel", "info", enumOptions<LogLevel>(),
        [](const CoreSettings& s) { return QVariant(enumName(s.patch.logLevel)); },
        [](CoreSettings& s, const QVariant& o) { s.patch.logLevel = enumOf<LogLevel>(o); }));
    // The empty option stands for "no user agent of our own": the built-in one is sent.
    out.append(options(
        "ua", g, patch, "userAgent", "computer",
        {QString(), QStringLiteral("clash-verge/v1.6.6"), QStringLiteral("ClashforWindows/0.19.23")},
        [](const CoreSettings& s) { return QVariant(s.patch.globalUa.value_or(QString())); },
        [](CoreSettings& s, const QVariant& o) {
            // An empty choice clears the field instead of storing an empty string. Reading maps
            // the cleared field back to an empty string, so the first option shows as chosen
            // again.
            const QString ua = o.toString();
            s.patch.globalUa = ua.isEmpty() ? std::nullopt : std::optional<QString>(ua);
        },
        [](const QVariant& o) {
            return o.toString().isEmpty() ? SettingText{QStringLiteral("defaultText"), true}
                                          : SettingText{o.toString(), false};
        }));
    // The number is shown as text and parsed on the way back: "30" stores 30, while "0" or "abc"
    // throws before the assignment.
    Row keepAlive = input(
        "keepAliveInterval", g, "keepAliveIntervalDesc", "timer",
        [](const CoreSettings& s) { return QString::number(s.patch.keepAliveInterval); },
        [](CoreSettings& s, const QString& t) { s.patch.keepAliveInterval = keepAliveInterval(t); });
    keepAlive.suffixKey = key("seconds");
    // The reset value is text, the same form the input's setter takes. It is fixed here, so the
    // build's defaults are ignored.
    keepAlive.resetValue = [](const CoreSettingsDefaults&) {
        return std::optional<QString>(QStringLiteral("30"));
    };
    out.append(keepAlive);
    Row url = input(
        "testUrl", g, "testUrl", "timeline", [](const CoreSettings& s) { return s.appSetting.testUrl; },
        [](CoreSettings& s, const QString& t) { s.appSetting.testUrl = testUrl(t); });
    // The setter writes appSetting, not patch, so the default from input must be replaced or the
    // change would be reported for the wrong record.
    url.record = Record::appSetting;
    url.resetValue = [](const CoreSettingsDefaults&) {
        return std::optional<QString>(AppSettingProps::defaultTestUrl());
    };
    out.append(url);
    Row port = input(
        "mixedPort", g, "proxyPort", "adjust", [](const CoreSettings& s) { return QString::number(s.patch.mixedPort); },
        [](CoreSettings& s, const QString& t) { s.patch.mixedPort = mixedPort(t); });
    // The port this build starts with, not the record's own default.
    port.resetValue = [](const CoreSettingsDefaults& d) {
        return std::optional<QString>(QString::number(d.mixedPort));
    };
    out.append(port);
    // The explicit reference return type matters: without it the lambda would return a copy of the
    // map, which cannot bind to the reference the builder expects.
    out.append(map("hosts", g, "hosts", desc("hostsDesc"), "list",
        [](CoreSettings& s) -> StringMap& { return s.patch.hosts; }));
    out.append(toggle(
        "ipv6", g, patch, "ipv6", desc("ipv6Desc"), "water", [](const CoreSettings& s) { return s.patch.ipv6; },
        [](CoreSettings& s, bool on) { s.patch.ipv6 = on; }));
    out.append(toggle(
        "allowLan", g, patch, "allowLan", desc("allowLanDesc"), "hub",
        [](const CoreSettings& s) { return s.patch.allowLan; },
        [](CoreSettings& s, bool on) { s.patch.allowLan = on; }));
    out.append(toggle(
        "unifiedDelay", g, patch, "unifiedDelay", desc("unifiedDelayDesc"), "compress",
        [](const CoreSettings& s) { return s.patch.unifiedDelay; },
        [](CoreSettings& s, bool on) { s.patch.unifiedDelay = on; }));
    // A switch over an enumeration: it reads as on at always alone, and turning it off stores off.
    out.append(toggle(
        "findProcess", g, patch, "findProcessMode", desc("findProcessModeDesc"), "polymer",
        [](const CoreSettings& s) { return s.patch.findProcessMode == FindProcessMode::always; },
        [](CoreSettings& s, bool on) {
            s.patch.findProcessMode = on ? FindProcessMode::always : FindProcessMode::off;
        }));
    out.append(toggle(
        "tcpConcurrent", g, patch, "tcpConcurrent", desc("tcpConcurrentDesc"), "double-arrow",
        [](const CoreSettings& s) { return s.patch.tcpConcurrent; },
        [](CoreSettings& s, bool on) { s.patch.tcpConcurrent = on; }));
    // On means memconservative and off means standard; the stored field is the loader, not a bool.
    out.append(toggle(
        "geodataLoader", g, patch, "geodataLoader", desc("geodataLoaderDesc"), "memory",
        [](const CoreSettings& s) { return s.patch.geodataLoader == GeodataLoader::memconservative; },
        [](CoreSettings& s, bool on) {
            s.patch.geodataLoader = on ? GeodataLoader::memconservative : GeodataLoader::standard;
        }));
    Row controller = toggle(
        "externalController", g, patch, "externalController", desc("externalControllerDesc"), "api",
        [](const CoreSettings& s) { return s.patch.externalController == ExternalControllerStatus::open; },
        [](CoreSettings& s, bool on) {
            // Every opening gets a new secret; a closed controller keeps none.
            s.patch.externalController = on ? ExternalControllerStatus::open : ExternalControllerStatus::close;
            // Setting on again while the controller is already open also replaces the secret, so
            // clients using the former one would have to be given the new one.
            s.patch.secret = on ? newControllerSecret() : QString();
        });
    // Returns an empty text unless the controller is open, so the state decides even if a secret
    // is stored.
    controller.copyable = [](const CoreSettings& s) {
        return s.patch.externalController == ExternalControllerStatus::open ? s.patch.secret : QString();
    };
    out.append(controller);
    return out;
}

// Rows here write two different records: the proxy, bypass and route mode rows write network, the
// tun rows write patch. Each row's record must match the field its setter changes.
QList<Row> networkRows()
{
    constexpr Page n = Page::network;
    QList<Row> out;
    out.append(withSection(toggle(
                               "systemProxy", n, Record::network, "systemProxy", desc("systemProxyDesc"), "",
                               [](const CoreSettings& s) { return s.network.systemProxy; },
                               [](CoreSettings& s, bool on) { s.network.systemProxy = on; }),
        "system"));
    Row bypass = list("bypassDomain", n, Record::network, "bypassDomain", desc("bypassDomainDesc"),
        [](CoreSettings& s) -> QStringList& { return s.network.bypassDomain; });
    bypass.editorResets = true;
    bypass.isScaffold = true;
    out.append(bypass);
    out.append(withSection(toggle(
                               "tun", n, Record::patch, "tun", desc("tunDesc"), "",
                               [](const CoreSettings& s) { return s.patch.tun.enable; },
                               [](CoreSettings& s, bool on) { s.patch.tun.enable = on; }),
        "options"));
    out.append(options(
        "tunStack", n, Record::patch, "stackMode", "", enumOptions<TunStack>(),
        [](const CoreSettings& s) { return QVariant(enumName(s.patch.tun.stack)); },
        [](CoreSettings& s, const QVariant& o) { s.patch.tun.stack = enumOf<TunStack>(o); }));
    out.append(options(
        "routeMode", n, Record::network, "routeMode", "", enumOptions<RouteMode>(),
        [](const CoreSettings& s) { return QVariant(enumName(s.network.routeMode)); },
        [](CoreSettings& s, const QVariant& o) { s.network.routeMode = enumOf<RouteMode>(o); },
        [](const QVariant& o) {
            // Builds a translation key from the option name: an option named config looks up
            // routeMode_config. A new route mode therefore needs a text under its own key.
            return SettingText{QStringLiteral("routeMode_") + o.toString(), true};
        }));
    Row routes = list("routeAddress", n, Record::patch, "routeAddress", desc("routeAddressDesc"),
        [](CoreSettings& s) -> QStringList& { return s.patch.tun.routeAddress; });
    routes.isScaffold = true;
    // Visibility depends on the network record although the row writes patch, so it has to be
    // evaluated again when the route mode changes, not just when patch does.
    routes.visible = [](const CoreSettings& s) {
        return s.network.routeMode == RouteMode::config;
    };
    out.append(routes);
    return out;
}

// Most fields sit directly in Dns, so the local helpers take a pointer to member and build both
// accessors from it. The helpers can use the constexpr page and record without capturing them
// because these are passed on by value.
QList<Row> dnsRows()
{
    constexpr Page d = Page::dns;
    constexpr Record patch = Record::patch;
    using B = bool Dns::*;
    // The inner lambdas capture the member pointer by value, since the stored row outlives this
    // call.
    const auto dnsToggle = [](const char* name, const char* title, std::optional<QString> description, B field) {
        return toggle(
            name, d, patch, title, std::move(description), "",
            [field](const CoreSettings& s) { return s.patch.dns.*field; },
            [field](CoreSettings& s, bool on) { s.patch.dns.*field = on; });
    };
    // Stores the text exactly as entered; none of the number or address checks runs for these
    // rows.
    const auto dnsInput = [](const char* name, const char* title, QString Dns::*field) {
        Row row = input(
            name, d, title, "", [field](const CoreSettings& s) { return s.patch.dns.*field; },
            [field](CoreSettings& s, const QString& t) { s.patch.dns.*field = t; });
        return row;
    };
    const auto dnsList = [](const char* name, const char* title, std::optional<QString> description,
                             QStringList Dns::*field) {
        return list(name, d, Record::patch, title, std::move(description),
            [field](CoreSettings& s) -> QStringList& { return s.patch.dns.*field; });
    };
    // Same as dnsList, one level deeper: the member belongs to FallbackFilter, which lies inside
    // Dns.
    const auto filterList = [](const char* name, const char* title, QStringList FallbackFilter::*field) {
        return list(name, d, Record::patch, title, std::nullopt,
            [field](CoreSettings& s) -> QStringList& { return s.patch.dns.fallbackFilter.*field; });
    };
    QList<Row> out;
    // Has a record of its own: this flag lies beside patch in CoreSettings, not inside the DNS
    // settings it concerns.
    out.append(toggle(
        "overrideDns", d, Record::overrideDns, "overrideDns", desc("overrideDnsDesc"), "",
        [](const CoreSettings& s) { return s.overrideDns; }, [](CoreSettings& s, bool on) { s.overrideDns = on; }));
    out.append(withSection(dnsToggle("dnsStatus", "status", desc("statusDesc"), &Dns::enable), "options"));
    out.append(dnsInput("listen", "listen", &Dns::listen));
    out.append(dnsToggle("useHosts", "useHosts", std::nullopt, &Dns::useHosts));
    out.append(dnsToggle("useSystemHosts", "useSystemHosts", std::nullopt, &Dns::useSystemHosts));
    // Named dnsIpv6 because the general page already has a row called ipv6, and row() returns the
    // first match. The title key may be shared; the name may not.
    out.append(dnsToggle("dnsIpv6", "ipv6", std::nullopt, &Dns::ipv6));
    out.append(dnsToggle("respectRules", "respectRules", desc("respectRulesDesc"), &Dns::respectRules));
    out.append(dnsToggle("preferH3", "preferH3", desc("preferH3Desc"), &Dns::preferH3));
    out.append(options(
        "dnsMode", d, patch, "dnsMode", "", enumOptions<DnsMode>(),
        [](const CoreSettings& s) { return QVariant(enumName(s.patch.dns.enhancedMode)); },
        [](CoreSettings& s, const QVariant& o) { s.patch.dns.enhancedMode = enumOf<DnsMode>(o); }));
    out.append(dnsInput("fakeIpRange", "fakeipRange", &Dns::fakeIpRange));
    out.append(dnsList("fakeIpFilter", "fakeipFilter", std::nullopt, &Dns::fakeIpFilter));
    out.append(
        dnsList("defaultNameserver", "defaultNameserver", desc("defaultNameserverDesc"), &Dns::defaultNameserver));
    out.append(map("nameserverPolicy", d, "nameserverPolicy", desc("nameserverPolicyDesc"), "",
        [](CoreSettings& s) -> StringMap& { return s.patch.dns.nameserverPolicy; }));
    out.append(dnsList("nameserver", "nameserver", desc("nameserverDesc"), &Dns::nameserver));
    out.append(dnsList("fallback", "fallback", desc("fallbackDesc"), &Dns::fallback));
    out.append(
        dnsList("proxyServerNameserver", "proxyNameserver", desc("proxyNameserverDesc"), &Dns::proxyServerNameserver));
    // Written out in full because dnsToggle accepts members of Dns, and geoip is a member of the
    // nested fallback filter.
    out.append(withSection(toggle(
                               "geoip", d, patch, "geoip", std::nullopt, "",
                               [](const CoreSettings& s) { return s.patch.dns.fallbackFilter.geoip; },
                               [](CoreSettings& s, bool on) { s.patch.dns.fallbackFilter.geoip = on; }),
        "fallbackFilter"));
    out.append(input(
        "geoipCode", d, "geoipCode", "", [](const CoreSettings& s) { return s.patch.dns.fallbackFilter.geoipCode; },
        [](CoreSettings& s, const QString& t) { s.patch.dns.fallbackFilter.geoipCode = t; }));
    out.append(filterList("geosite", "geosite", &FallbackFilter::geosite));
    out.append(filterList("ipcidr", "ipcidr", &FallbackFilter::ipcidr));
    out.append(filterList("domain", "domain", &FallbackFilter::domain));
    return out;
}

// Carries the translated text as UTF-8 in the exception, so whoever shows it must decode what() as
// UTF-8. It does not return, so the checks can go on as if the value were valid.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

}  // namespace

const QList<Row>& rows(Page page)
{
    // The first call for any page builds all three tables. They are then kept unchanged for the
    // rest of the program, which lets CoreSettingRow hold a reference to its row instead of a
    // copy.
    static const QList<Row> general = generalRows();
    static const QList<Row> network = networkRows();
    static const QList<Row> dns = dnsRows();
    switch (page) {
    case Page::general:
        return general;
    case Page::network:
        return network;
    case Page::dns:
        break;
    }
    // The DNS case leaves the switch to end here, so every path returns a table.
    return dns;
}

// Searches the general, network and DNS tables in that order. The reference stays valid because
// the tables are static. An unknown name throws rather than yielding an empty row.
const Row& row(const QString& name)
{
    for (Page page : {Page::general, Page::network, Page::dns}) {
        for (const Row& each : rows(page)) {
            if (each.name == name) {
                return each;
            }
        }
    }
    throw std::out_of_range("no core settings row of that name");
}

// Accepts a decimal int, including a negative one, so callers check the range themselves. Empty
// text, "1.5" and "3000000000", which does not fit an int, all fail with the same message.
int wholeNumber(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) {
        fail(appLocalizations().failureInvalidNumber());
    }
    return value;
}

// Both ends of the range are allowed: 1024 and 49151 pass, 1023 and 49152 fail. Text that is not a
// number fails earlier, with the number message instead of the port one.
int mixedPort(const QString& text)
{
    const int port = wholeNumber(text);
    // Below 1024 needs privileges; above 49151 the system hands out as passing ports.
    if (port < 1024 || port > 49151) {
        fail(appLocalizations().failureInvalidPort());
    }
    return port;
}

// Has a lower limit of one second and no upper one beyond what an int holds.
int keepAliveInterval(const QString& text)
{
    const int seconds = wholeNumber(text);
    if (seconds < 1) {
        fail(appLocalizations().failureInvalidKeepAliveInterval());
    }
    return seconds;
}

// Returns the text unchanged when it passes; nothing is trimmed or normalised.
QString testUrl(const QString& text)
{
    if (!StringExtension::isUrl(text)) {
        fail(appLocalizations().failureInvalidUrl());
    }
    return text;
}

// Plain list items have no key. Order and duplicates are kept, so listOf gives back the same list.
QList<ListPageItem> listItems(const QStringList& list)
{
    QList<ListPageItem> out;
    for (const QString& text : list) {
        out.append(ListPageItem{std::nullopt, text});
    }
    return out;
}

QList<ListPageItem> mapItems(const StringMap& map)
{
    QList<ListPageItem> out;
    for (const auto& [k, v] : map) {
        out.append(ListPageItem{k, v});
    }
    return out;
}

// Keeps the values and drops any keys; an empty item list gives an empty list.
QStringList listOf(const QList<ListPageItem>& items)
{
    QStringList out;
    for (const ListPageItem& item : items) {
        out.append(item.value);
    }
    return out;
}

StringMap mapOf(const QList<ListPageItem>& items)
{
    StringMap out;
    for (const ListPageItem& item : items) {
        // Items a=1, b=2, a=3 give a=3, b=2. An item without a key goes in under the empty key, so
        // several such items leave just the last value.
        out.insert(item.key.value_or(QString()), item.value);
    }
    return out;
}

// Touches two records, vpn and the tun part of patch, so a caller must store both. The system
// proxy, bypass list and route mode lie in network and stay as they are. The parameter is a copy,
// so the caller's value changes only if the result is assigned.
CoreSettings resetNetwork(CoreSettings settings)
{
    settings.vpn = VpnProps();
    settings.patch.tun = Tun();
    return settings;
}

// Replaces the whole Dns value, including the fallback filter and nameserver policy inside it. The
// overrideDns flag lies outside it and is kept.
CoreSettings resetDns(CoreSettings settings, const CoreSettingsDefaults& defaults)
{
    Dns dns;
    // The address the first run listens on, which this build's DNS port decides.
    dns.listen = defaults.dnsListen;
    settings.patch.dns = dns;
    return settings;
}

// Puts back the bypass list alone; the system proxy switch and route mode in the same record keep
// their values.
CoreSettings resetBypass(CoreSettings settings)
{
    settings.network.bypassDomain = NetworkProps::defaultBypassDomain();
    return settings;
}

QString newControllerSecret()
{
    // The class qualifier is needed: the bare name would find this function and call it without
    // end.
    return ClashConfig::newControllerSecret();
}

}  // namespace CoreSettingsRules
}  // namespace veskar
