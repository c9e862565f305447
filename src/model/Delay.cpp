#include "model/Delay.h"

namespace veskar {

template<class J> Delay Delay::fromJson(const J& object)
{
    return json::inRecord("Delay", [&] {
        json::requireObject(object, "Delay");
        Delay out;
        out.name = json::requiredString(object, "name");
        out.url = json::requiredString(object, "url");
        out.value = json::optInt(object, "value");
        return out;
    });
}
VESKAR_JSON_READERS(Delay)

OrderedJson Delay::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = json::toJson(name);
    out["url"] = json::toJson(url);
    out["value"] = json::toJson(value);
    return out;
}

}  // namespace veskar
