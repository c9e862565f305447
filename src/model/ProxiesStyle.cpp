#include "model/ProxiesStyle.h"

namespace veskar {

ProxiesStyle ProxiesStyle::fromJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return {};
    }
    return json::inRecord("ProxiesStyle", [&] {
        json::requireObject(*object, "ProxiesStyle");
        const ProxiesStyle d;
        ProxiesStyle out;
        out.type = json::enumOr(*object, "type", d.type);
        out.sortType = json::enumOr(*object, "sortType", d.sortType);
        out.layout = json::enumOr(*object, "layout", d.layout);
        out.iconStyle = json::enumOr(*object, "iconStyle", d.iconStyle);
        out.cardType = json::enumOr(*object, "cardType", d.cardType);
        out.iconMap = json::stringMapOr(*object, "iconMap", d.iconMap);
        return out;
    });
}

OrderedJson ProxiesStyle::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["type"] = storedText(type);
    out["sortType"] = storedText(sortType);
    out["layout"] = storedText(layout);
    out["iconStyle"] = storedText(iconStyle);
    out["cardType"] = storedText(cardType);
    out["iconMap"] = json::toJson(iconMap);
    return out;
}

}  // namespace veskar
