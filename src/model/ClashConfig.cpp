#include "model/ClashConfig.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using C = ClashConfig::Changes;

constexpr auto kFields = json::fieldTable<ClashConfig>("ClashConfig",
    json::field("mixed-port", &ClashConfig::mixedPort, &C::mixedPort),
    json::field("mode", &ClashConfig::mode, &C::mode), json::field("allow-lan", &ClashConfig::allowLan, &C::allowLan),
    json::field("log-level", &ClashConfig::logLevel, &C::logLevel), json::field("ipv6", &ClashConfig::ipv6, &C::ipv6),
    json::field("find-process-mode", &ClashConfig::findProcessMode, &C::findProcessMode)
        .readWith([](const auto& v, std::string_view key) { return json::toEnumOr(v, key, FindProcessMode::off); }),
    json::field("keep-alive-interval", &ClashConfig::keepAliveInterval, &C::keepAliveInterval),
    json::field("unified-delay", &ClashConfig::unifiedDelay, &C::unifiedDelay),
    json::field("tcp-concurrent", &ClashConfig::tcpConcurrent, &C::tcpConcurrent),
    json::field("tun", &ClashConfig::tun, &C::tun).readWith(json::orBuiltIn<Tun>),
    json::field("dns", &ClashConfig::dns, &C::dns).readWith(json::orBuiltIn<Dns>),
    json::field("geox-url", &ClashConfig::geoXUrl, &C::geoXUrl).readWith(json::orBuiltIn<GeoXUrl>),
    json::field("geodata-loader", &ClashConfig::geodataLoader, &C::geodataLoader),
    json::field("proxy-groups", &ClashConfig::proxyGroups, &C::proxyGroups),
    json::field("rule", &ClashConfig::rule, &C::rule), json::field("global-ua", &ClashConfig::globalUa, &C::globalUa),
    json::field("external-controller", &ClashConfig::externalController, &C::externalController),
    json::field("hosts", &ClashConfig::hosts, &C::hosts));

}  // namespace

ClashConfig ClashConfig::copyWith(const Changes& c) const
{
    return kFields.copy(*this, c);
}

ClashConfig ClashConfig::fromJson(const OrderedJson& object)
{
    return kFields.read(object);
}

OrderedJson ClashConfig::toJson() const
{
    return kFields.write(*this);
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
    out.dns.fallbackFilter = dns.fallbackFilter.copyWith(c);
    return out;
}

}  // namespace veskar
