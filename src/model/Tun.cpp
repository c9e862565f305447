#include "model/Tun.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

using C = Tun::Changes;

constexpr auto kFields = json::fieldTable<Tun>("Tun", json::field("enable", &Tun::enable, &C::enable),
    json::field("device", &Tun::device, &C::device), json::field("stack", &Tun::stack, &C::stack),
    json::field("dns-hijack", &Tun::dnsHijack, &C::dnsHijack),
    json::field("route-address", &Tun::routeAddress, &C::routeAddress));

}  // namespace

Tun Tun::copyWith(const Changes& c) const
{
    return kFields.copy(*this, c);
}

template<class J> Tun Tun::fromJson(const J& object)
{
    return kFields.read(object);
}
VESKAR_JSON_READERS(Tun)

Tun Tun::safeFormJson(const OrderedJson* object)
{
    return json::tolerantRecord<Tun>(object);
}

OrderedJson Tun::toJson() const
{
    return kFields.write(*this);
}

}  // namespace veskar
