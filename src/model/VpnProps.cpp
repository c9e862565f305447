#include "model/VpnProps.h"

namespace veskar {

VpnProps VpnProps::fromJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return {};
    }
    return json::inRecord("VpnProps", [&] {
        json::requireObject(*object, "VpnProps");
        const VpnProps d;
        VpnProps out;
        out.enable = json::boolOr(*object, "enable", d.enable);
        out.systemProxy = json::boolOr(*object, "systemProxy", d.systemProxy);
        out.ipv6 = json::boolOr(*object, "ipv6", d.ipv6);
        out.allowBypass = json::boolOr(*object, "allowBypass", d.allowBypass);
        out.accessControl = json::optRecord(*object, "accessControl", &AccessControl::fromJson)
                                .value_or(d.accessControl);
        return out;
    });
}

OrderedJson VpnProps::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["enable"] = enable;
    out["systemProxy"] = systemProxy;
    out["ipv6"] = ipv6;
    out["allowBypass"] = allowBypass;
    out["accessControl"] = accessControl.toJson();
    return out;
}

}  // namespace veskar
