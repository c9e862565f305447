/*
 * Reads, writes and copies the patch of core settings. One table ties each JSON key to its member
 * and to the matching change, and serves all three tasks. The narrower copies rebuild a nested
 * record through its own copyWith, so a caller can alter one part of it and leave the rest. The
 * controller secret is only generated here; the caller has to put it into a record.
 */
#include "model/ClashConfig.h"

#include "model/FieldTable.h"

#include <QRandomGenerator>

namespace veskar {

namespace {

using ClashConfigChanges = ClashConfig::Changes;

// The keys are the stored names and may differ from the members, as mixed-port does from
// mixedPort, so changing one would leave values saved under the old key unread. An entry with
// readWith replaces the ordinary reader for that key alone.
constexpr auto kClashConfigFields = json::fieldTable<ClashConfig>("ClashConfig",
    json::field("mixed-port", &ClashConfig::mixedPort, &ClashConfigChanges::mixedPort),
    json::field("mode", &ClashConfig::mode, &ClashConfigChanges::mode),
    json::field("allow-lan", &ClashConfig::allowLan, &ClashConfigChanges::allowLan),
    json::field("log-level", &ClashConfig::logLevel, &ClashConfigChanges::logLevel),
    json::field("ipv6", &ClashConfig::ipv6, &ClashConfigChanges::ipv6),
    json::field("find-process-mode", &ClashConfig::findProcessMode, &ClashConfigChanges::findProcessMode)
        .readWith([](const auto& v, std::string_view key) { return json::toEnumOr(v, key, FindProcessMode::off); }),
    json::field("keep-alive-interval", &ClashConfig::keepAliveInterval, &ClashConfigChanges::keepAliveInterval),
    json::field("unified-delay", &ClashConfig::unifiedDelay, &ClashConfigChanges::unifiedDelay),
    json::field("tcp-concurrent", &ClashConfig::tcpConcurrent, &ClashConfigChanges::tcpConcurrent),
    json::field("tun", &ClashConfig::tun, &ClashConfigChanges::tun).readWith(json::orBuiltIn<Tun>),
    json::field("dns", &ClashConfig::dns, &ClashConfigChanges::dns).readWith(json::orBuiltIn<Dns>),
    json::field("geox-url", &ClashConfig::geoXUrl, &ClashConfigChanges::geoXUrl).readWith(json::orBuiltIn<GeoXUrl>),
    json::field("geodata-loader", &ClashConfig::geodataLoader, &ClashConfigChanges::geodataLoader),
    json::field("proxy-groups", &ClashConfig::proxyGroups, &ClashConfigChanges::proxyGroups),
    json::field("rule", &ClashConfig::rule, &ClashConfigChanges::rule),
    json::field("global-ua", &ClashConfig::globalUa, &ClashConfigChanges::globalUa),
    json::field("external-controller", &ClashConfig::externalController, &ClashConfigChanges::externalController),
    json::field("secret", &ClashConfig::secret, &ClashConfigChanges::secret),
    json::field("hosts", &ClashConfig::hosts, &ClashConfigChanges::hosts));

}  // namespace

// A tun or dns given here replaces the whole nested record; the copies further down change parts
// of one.
ClashConfig ClashConfig::copyWith(const Changes& c) const
{
    return kClashConfigFields.copy(*this, c);
}

QString ClashConfig::newControllerSecret()
{
    quint32 words[4];
    // Four words of 32 bits make up the 128 bits, drawn from the operating system and not from a
    // seeded sequence.
    QRandomGenerator::system()->fillRange(words);
    QString out;
    for (quint32 word : words) {
        // Padding each word to eight digits keeps the length fixed: 0x1f is written 0000001f,
        // where unpadded text would come out shorter than 32 digits.
        out += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
    }
    return out;
}

ClashConfig ClashConfig::fromJson(const OrderedJson& object)
{
    return kClashConfigFields.read(object);
}

OrderedJson ClashConfig::toJson() const
{
    return kClashConfigFields.write(*this);
}

ClashConfig ClashConfig::copyWithTun(const Tun::Changes& c) const
{
    ClashConfig out = *this;
    out.tun = tun.copyWith(c);
    return out;
}

ClashConfig ClashConfig::copyWithDns(const Dns::Changes& c) const
{
    ClashConfig out = *this;
    out.dns = dns.copyWith(c);
    return out;
}

ClashConfig ClashConfig::copyWithFallbackFilter(const FallbackFilter::Changes& c) const
{
    ClashConfig out = *this;
    // Only the filter is rebuilt, starting from the current one; the other dns settings came along
    // with the copy above.
    out.dns.fallbackFilter = dns.fallbackFilter.copyWith(c);
    return out;
}

}  // namespace veskar
