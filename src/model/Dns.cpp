/*
 * Connects the DNS settings to JSON and to partial updates through one table. Each row ties a key
 * to a member of Dns and to its optional counterpart in Dns::Changes, and reading, writing and
 * copying all go through that table.
 */
#include "model/Dns.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using DnsChanges = Dns::Changes;

// A new setting needs a member in Dns, an optional in Changes and a row here; without the row it
// would be neither read, written nor copied. The keys are the stored form, so a member can be
// renamed freely, but a changed key no longer matches settings already saved.
constexpr auto kDnsFields = json::fieldTable<Dns>("Dns", json::field("enable", &Dns::enable, &DnsChanges::enable),
    json::field("listen", &Dns::listen, &DnsChanges::listen),
    json::field("prefer-h3", &Dns::preferH3, &DnsChanges::preferH3),
    json::field("use-hosts", &Dns::useHosts, &DnsChanges::useHosts),
    json::field("use-system-hosts", &Dns::useSystemHosts, &DnsChanges::useSystemHosts),
    json::field("respect-rules", &Dns::respectRules, &DnsChanges::respectRules),
    json::field("ipv6", &Dns::ipv6, &DnsChanges::ipv6),
    json::field("default-nameserver", &Dns::defaultNameserver, &DnsChanges::defaultNameserver),
    json::field("enhanced-mode", &Dns::enhancedMode, &DnsChanges::enhancedMode),
    json::field("fake-ip-range", &Dns::fakeIpRange, &DnsChanges::fakeIpRange),
    json::field("fake-ip-filter", &Dns::fakeIpFilter, &DnsChanges::fakeIpFilter),
    json::field("nameserver-policy", &Dns::nameserverPolicy, &DnsChanges::nameserverPolicy),
    json::field("nameserver", &Dns::nameserver, &DnsChanges::nameserver),
    json::field("fallback", &Dns::fallback, &DnsChanges::fallback),
    json::field("proxy-server-nameserver", &Dns::proxyServerNameserver, &DnsChanges::proxyServerNameserver),
    json::field("fallback-filter", &Dns::fallbackFilter, &DnsChanges::fallbackFilter));

}  // namespace

Dns Dns::copyWith(const Changes& c) const
{
    return kDnsFields.copy(*this, c);
}

template<class J> Dns Dns::fromJson(const J& object)
{
    return kDnsFields.read(object);
}
VESKAR_JSON_READERS(Dns)

Dns Dns::safeDnsFromJson(const OrderedJson& object)
{
    // The fallback covers the whole record: one unreadable field discards the readable ones too.
    return json::tolerantRecord<Dns>(&object);
}

OrderedJson Dns::toJson() const
{
    return kDnsFields.write(*this);
}

}  // namespace veskar
