#include "model/Proxy.h"

namespace veskar {

template<class J> Proxy Proxy::fromJson(const J& object)
{
    return json::inRecord("Proxy", [&] {
        json::requireObject(object, "Proxy");
        Proxy out;
        out.name = json::requiredString(object, "name");
        out.type = json::requiredString(object, "type");
        out.now = json::optString(object, "now");
        return out;
    });
}
VESKAR_JSON_READERS(Proxy)

OrderedJson Proxy::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = json::toJson(name);
    out["type"] = json::toJson(type);
    out["now"] = json::toJson(now);
    return out;
}

}  // namespace veskar
