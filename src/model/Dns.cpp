#include "model/Dns.h"

#include "model/Nullable.h"

namespace veskar {

Dns Dns::copyWith(const Changes& c) const
{
    Dns out;
    out.enable = changed(c.enable, enable);
    out.listen = changed(c.listen, listen);
    out.preferH3 = changed(c.preferH3, preferH3);
    out.useHosts = changed(c.useHosts, useHosts);
    out.useSystemHosts = changed(c.useSystemHosts, useSystemHosts);
    out.respectRules = changed(c.respectRules, respectRules);
    out.ipv6 = changed(c.ipv6, ipv6);
    out.defaultNameserver = changed(c.defaultNameserver, defaultNameserver);
    out.enhancedMode = changed(c.enhancedMode, enhancedMode);
    out.fakeIpRange = changed(c.fakeIpRange, fakeIpRange);
    out.fakeIpFilter = changed(c.fakeIpFilter, fakeIpFilter);
    out.nameserverPolicy = changed(c.nameserverPolicy, nameserverPolicy);
    out.nameserver = changed(c.nameserver, nameserver);
    out.fallback = changed(c.fallback, fallback);
    out.proxyServerNameserver = changed(c.proxyServerNameserver, proxyServerNameserver);
    out.fallbackFilter = changed(c.fallbackFilter, fallbackFilter);
    return out;
}

template<class J> Dns Dns::fromJson(const J& object)
{
    return json::inRecord("Dns", [&] {
        json::requireObject(object, "Dns");
        const Dns d;
        Dns out;
        out.enable = json::boolOr(object, "enable", d.enable);
        out.listen = json::stringOr(object, "listen", d.listen);
        out.preferH3 = json::boolOr(object, "prefer-h3", d.preferH3);
        out.useHosts = json::boolOr(object, "use-hosts", d.useHosts);
        out.useSystemHosts = json::boolOr(object, "use-system-hosts", d.useSystemHosts);
        out.respectRules = json::boolOr(object, "respect-rules", d.respectRules);
        out.ipv6 = json::boolOr(object, "ipv6", d.ipv6);
        out.defaultNameserver = json::stringListOr(object, "default-nameserver", d.defaultNameserver);
        out.enhancedMode = json::enumOr(object, "enhanced-mode", d.enhancedMode);
        out.fakeIpRange = json::stringOr(object, "fake-ip-range", d.fakeIpRange);
        out.fakeIpFilter = json::stringListOr(object, "fake-ip-filter", d.fakeIpFilter);
        out.nameserverPolicy = json::stringMapOr(object, "nameserver-policy", d.nameserverPolicy);
        out.nameserver = json::stringListOr(object, "nameserver", d.nameserver);
        out.fallback = json::stringListOr(object, "fallback", d.fallback);
        out.proxyServerNameserver
            = json::stringListOr(object, "proxy-server-nameserver", d.proxyServerNameserver);
        out.fallbackFilter
            = json::optRecord(object, "fallback-filter", &FallbackFilter::fromJson<J>)
                  .value_or(d.fallbackFilter);
        return out;
    });
}
VESKAR_JSON_READERS(Dns)

Dns Dns::safeDnsFromJson(const OrderedJson& object)
{
    return json::orFallback([&] { return fromJson(object); }, Dns{});
}

OrderedJson Dns::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["enable"] = enable;
    out["listen"] = json::toJson(listen);
    out["prefer-h3"] = preferH3;
    out["use-hosts"] = useHosts;
    out["use-system-hosts"] = useSystemHosts;
    out["respect-rules"] = respectRules;
    out["ipv6"] = ipv6;
    out["default-nameserver"] = json::toJson(defaultNameserver);
    out["enhanced-mode"] = storedText(enhancedMode);
    out["fake-ip-range"] = json::toJson(fakeIpRange);
    out["fake-ip-filter"] = json::toJson(fakeIpFilter);
    out["nameserver-policy"] = json::toJson(nameserverPolicy);
    out["nameserver"] = json::toJson(nameserver);
    out["fallback"] = json::toJson(fallback);
    out["proxy-server-nameserver"] = json::toJson(proxyServerNameserver);
    out["fallback-filter"] = fallbackFilter.toJson();
    return out;
}

}  // namespace veskar
