#include "model/ClashConfig.h"

namespace veskar {

ClashConfig ClashConfig::copyWith(const Changes& c) const
{
    ClashConfig out;
    out.mixedPort = changed(c.mixedPort, mixedPort);
    out.mode = changed(c.mode, mode);
    out.allowLan = changed(c.allowLan, allowLan);
    out.logLevel = changed(c.logLevel, logLevel);
    out.ipv6 = changed(c.ipv6, ipv6);
    out.findProcessMode = changed(c.findProcessMode, findProcessMode);
    out.keepAliveInterval = changed(c.keepAliveInterval, keepAliveInterval);
    out.unifiedDelay = changed(c.unifiedDelay, unifiedDelay);
    out.tcpConcurrent = changed(c.tcpConcurrent, tcpConcurrent);
    out.tun = changed(c.tun, tun);
    out.dns = changed(c.dns, dns);
    out.geoXUrl = changed(c.geoXUrl, geoXUrl);
    out.geodataLoader = changed(c.geodataLoader, geodataLoader);
    out.proxyGroups = changed(c.proxyGroups, proxyGroups);
    out.rule = changed(c.rule, rule);
    out.globalUa = c.globalUa.applyTo(globalUa);
    out.externalController = changed(c.externalController, externalController);
    out.hosts = changed(c.hosts, hosts);
    return out;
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

namespace {

/// A nested record that is read tolerantly must still be an object (or absent).
const OrderedJson* nestedObject(const OrderedJson& object, std::string_view key)
{
    const OrderedJson* v = json::field(object, key);
    if (v && !v->is_object()) {
        json::fail(key, "expected an object");
    }
    return v;
}

}  // namespace

ClashConfig ClashConfig::fromJson(const OrderedJson& object)
{
    return json::inRecord("ClashConfig", [&] {
        json::requireObject(object, "ClashConfig");
        const ClashConfig d;
        ClashConfig out;
        out.mixedPort = json::intOr(object, "mixed-port", d.mixedPort);
        out.mode = json::enumOr(object, "mode", d.mode);
        out.allowLan = json::boolOr(object, "allow-lan", false);
        out.logLevel = json::enumOr(object, "log-level", d.logLevel);
        out.ipv6 = json::boolOr(object, "ipv6", d.ipv6);
        if (const OrderedJson* v = json::field(object, "find-process-mode")) {
            if (!v->is_string()) {
                json::fail("find-process-mode", "expected a text");
            }
            out.findProcessMode = fromStoredText<FindProcessMode>(v->get_ref<const std::string&>())
                                      .value_or(FindProcessMode::off);
        }
        out.keepAliveInterval = json::intOr(object, "keep-alive-interval", d.keepAliveInterval);
        out.unifiedDelay = json::boolOr(object, "unified-delay", d.unifiedDelay);
        out.tcpConcurrent = json::boolOr(object, "tcp-concurrent", d.tcpConcurrent);
        out.tun = Tun::safeFormJson(nestedObject(object, "tun"));
        if (const OrderedJson* dns = nestedObject(object, "dns")) {
            out.dns = Dns::safeDnsFromJson(*dns);
        }
        out.geoXUrl = GeoXUrl::safeFormJson(nestedObject(object, "geox-url"));
        out.geodataLoader = json::enumOr(object, "geodata-loader", d.geodataLoader);
        out.proxyGroups = json::listOf(object, "proxy-groups",
            [](const OrderedJson& item) { return ProxyGroup::fromJson(item); });
        out.rule = json::stringListOr(object, "rule", d.rule);
        out.globalUa = json::optString(object, "global-ua");
        out.externalController = json::enumOr(object, "external-controller", d.externalController);
        out.hosts = json::stringMapOr(object, "hosts", d.hosts);
        return out;
    });
}

OrderedJson ClashConfig::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["mixed-port"] = mixedPort;
    out["mode"] = storedText(mode);
    out["allow-lan"] = allowLan;
    out["log-level"] = storedText(logLevel);
    out["ipv6"] = ipv6;
    out["find-process-mode"] = storedText(findProcessMode);
    out["keep-alive-interval"] = keepAliveInterval;
    out["unified-delay"] = unifiedDelay;
    out["tcp-concurrent"] = tcpConcurrent;
    out["tun"] = tun.toJson();
    out["dns"] = dns.toJson();
    out["geox-url"] = geoXUrl.toJson();
    out["geodata-loader"] = storedText(geodataLoader);
    out["proxy-groups"] = json::listToJson(proxyGroups);
    out["rule"] = json::toJson(rule);
    out["global-ua"] = json::toJson(globalUa);
    out["external-controller"] = storedText(externalController);
    out["hosts"] = json::toJson(hosts);
    return out;
}

}  // namespace veskar
