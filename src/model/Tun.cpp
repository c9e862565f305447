/*
 * Reads, writes and partially updates the TUN settings through one table that ties each key to a
 * member and its counterpart in Changes.
 */
#include "model/Tun.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using TunChanges = Tun::Changes;

constexpr auto kTunFields = json::fieldTable<Tun>("Tun", json::field("enable", &Tun::enable, &TunChanges::enable),
    json::field("device", &Tun::device, &TunChanges::device), json::field("stack", &Tun::stack, &TunChanges::stack),
    json::field("dns-hijack", &Tun::dnsHijack, &TunChanges::dnsHijack),
    json::field("route-address", &Tun::routeAddress, &TunChanges::routeAddress));

}  // namespace

Tun Tun::copyWith(const Changes& c) const
{
    return kTunFields.copy(*this, c);
}

template<class J> Tun Tun::fromJson(const J& object)
{
    return kTunFields.read(object);
}
VESKAR_JSON_READERS(Tun)

Tun Tun::safeFormJson(const OrderedJson* object)
{
    // No fallback is passed, unlike in the theme's tolerant reader, because a default-built Tun
    // already is the built-in record.
    return json::tolerantRecord<Tun>(object);
}

OrderedJson Tun::toJson() const
{
    return kTunFields.write(*this);
}

}  // namespace veskar
