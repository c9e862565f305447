/*
 * Holds the DNS settings as a plain value whose member initialisers are the built-in
 * configuration. Those defaults also serve as the fallback of safeDnsFromJson, so editing one
 * changes both. Changes mirrors the members as optionals and feeds copyWith, which returns a new
 * record and leaves its own untouched.
 */
#pragma once

#include "model/Enums.h"
#include "model/FallbackFilter.h"
#include "model/Json.h"
#include "model/StringMap.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

/// The core's DNS server settings. Built without arguments: the built-in record.
struct Dns {
    // Shared by the defaults of nameserverPolicy, nameserver and proxyServerNameserver, so a
    // change here moves all three.
    static QString primaryDohResolver() { return QStringLiteral("https://doh.pub/dns-query"); }

    bool enable = true;
    QString listen = QStringLiteral("0.0.0.0:1053");
    bool preferH3 = false;
    bool useHosts = true;
    bool useSystemHosts = true;
    bool respectRules = false;
    bool ipv6 = false;
    // A bare address can be reached without a lookup, whereas a resolver given by host name, such
    // as doh.pub, must itself be resolved first.
    QStringList defaultNameserver = {QStringLiteral("223.5.5.5")};
    DnsMode enhancedMode = DnsMode::fakeIp;
    // In fake-ip mode the core answers with placeholder addresses from this range, and names
    // matching fakeIpFilter are exempt.
    QString fakeIpRange = QStringLiteral("198.18.0.1/16");
    QStringList fakeIpFilter = {QStringLiteral("*.lan"), QStringLiteral("time.windows.com")};
    StringMap nameserverPolicy = {
        {QStringLiteral("www.msftconnecttest.com"), QStringLiteral("114.114.114.114")},
        {QStringLiteral("+.corp.internal"), QStringLiteral("10.0.0.1")},
        {QStringLiteral("geosite:cn"), primaryDohResolver()},
    };
    QStringList nameserver = {primaryDohResolver(), QStringLiteral("https://dns.alidns.com/dns-query")};
    QStringList fallback = {QStringLiteral("tls://8.8.4.4"), QStringLiteral("tls://1.1.1.1")};
    QStringList proxyServerNameserver = {primaryDohResolver()};
    FallbackFilter fallbackFilter;

    // An empty optional differs from a false value or an empty list, so a caller can ask for
    // useHosts = false or for no fallback servers. Names and types follow the members of Dns, with
    // which the field table pairs them.
    struct Changes {
        std::optional<bool> enable{};
        std::optional<QString> listen{};
        std::optional<bool> preferH3{};
        std::optional<bool> useHosts{};
        std::optional<bool> useSystemHosts{};
        std::optional<bool> respectRules{};
        std::optional<bool> ipv6{};
        std::optional<QStringList> defaultNameserver{};
        std::optional<DnsMode> enhancedMode{};
        std::optional<QString> fakeIpRange{};
        std::optional<QStringList> fakeIpFilter{};
        std::optional<StringMap> nameserverPolicy{};
        std::optional<QStringList> nameserver{};
        std::optional<QStringList> fallback{};
        std::optional<QStringList> proxyServerNameserver{};
        std::optional<FallbackFilter> fallbackFilter{};
    };
    Dns copyWith(const Changes& c) const;

    template<class J> static Dns fromJson(const J& object);
    /// The built-in record when the strict reader fails in any way (inside "fallback-filter"
    /// included).
    static Dns safeDnsFromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const Dns&) const = default;
};

}  // namespace veskar
