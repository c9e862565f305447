#include "model/Dns.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using C = Dns::Changes;

constexpr auto kFields = json::fieldTable<Dns>("Dns", json::field("enable", &Dns::enable, &C::enable),
    json::field("listen", &Dns::listen, &C::listen), json::field("prefer-h3", &Dns::preferH3, &C::preferH3),
    json::field("use-hosts", &Dns::useHosts, &C::useHosts),
    json::field("use-system-hosts", &Dns::useSystemHosts, &C::useSystemHosts),
    json::field("respect-rules", &Dns::respectRules, &C::respectRules), json::field("ipv6", &Dns::ipv6, &C::ipv6),
    json::field("default-nameserver", &Dns::defaultNameserver, &C::defaultNameserver),
    json::field("enhanced-mode", &Dns::enhancedMode, &C::enhancedMode),
    json::field("fake-ip-range", &Dns::fakeIpRange, &C::fakeIpRange),
    json::field("fake-ip-filter", &Dns::fakeIpFilter, &C::fakeIpFilter),
    json::field("nameserver-policy", &Dns::nameserverPolicy, &C::nameserverPolicy),
    json::field("nameserver", &Dns::nameserver, &C::nameserver), json::field("fallback", &Dns::fallback, &C::fallback),
    json::field("proxy-server-nameserver", &Dns::proxyServerNameserver, &C::proxyServerNameserver),
    json::field("fallback-filter", &Dns::fallbackFilter, &C::fallbackFilter));

}  // namespace

Dns Dns::copyWith(const Changes& c) const
{
    return kFields.copy(*this, c);
}

template<class J> Dns Dns::fromJson(const J& object)
{
    return kFields.read(object);
}
VESKAR_JSON_READERS(Dns)

Dns Dns::safeDnsFromJson(const OrderedJson& object)
{
    return json::tolerantRecord<Dns>(&object);
}

OrderedJson Dns::toJson() const
{
    return kFields.write(*this);
}

}  // namespace veskar
