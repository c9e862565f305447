#include "model/Tun.h"

#include "model/Nullable.h"

namespace veskar {

Tun Tun::copyWith(const Changes& c) const
{
    Tun out;
    out.enable = changed(c.enable, enable);
    out.device = changed(c.device, device);
    out.stack = changed(c.stack, stack);
    out.dnsHijack = changed(c.dnsHijack, dnsHijack);
    out.routeAddress = changed(c.routeAddress, routeAddress);
    return out;
}

template<class J> Tun Tun::fromJson(const J& object)
{
    return json::inRecord("Tun", [&] {
        json::requireObject(object, "Tun");
        const Tun defaults;
        Tun out;
        out.enable = json::boolOr(object, "enable", defaults.enable);
        out.device = json::stringOr(object, "device", defaults.device);
        out.stack = json::enumOr(object, "stack", defaults.stack);
        out.dnsHijack = json::stringListOr(object, "dns-hijack", defaults.dnsHijack);
        out.routeAddress = json::stringListOr(object, "route-address", defaults.routeAddress);
        return out;
    });
}
VESKAR_JSON_READERS(Tun)

Tun Tun::safeFormJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return {};
    }
    return json::orFallback([&] { return fromJson(*object); }, Tun{});
}

OrderedJson Tun::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["enable"] = enable;
    out["device"] = json::toJson(device);
    out["stack"] = storedText(stack);
    out["dns-hijack"] = json::toJson(dnsHijack);
    out["route-address"] = json::toJson(routeAddress);
    return out;
}

}  // namespace veskar
