#include "model/AccessControl.h"

namespace veskar {

AccessControl AccessControl::fromJson(const OrderedJson& object)
{
    return json::inRecord("AccessControl", [&] {
        json::requireObject(object, "AccessControl");
        const AccessControl d;
        AccessControl out;
        out.enable = json::boolOr(object, "enable", d.enable);
        out.mode = json::enumOr(object, "mode", d.mode);
        out.acceptList = json::stringListOr(object, "acceptList", d.acceptList);
        out.rejectList = json::stringListOr(object, "rejectList", d.rejectList);
        out.sort = json::enumOr(object, "sort", d.sort);
        out.isFilterSystemApp = json::boolOr(object, "isFilterSystemApp", d.isFilterSystemApp);
        return out;
    });
}

OrderedJson AccessControl::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["enable"] = enable;
    out["mode"] = storedText(mode);
    out["acceptList"] = json::toJson(acceptList);
    out["rejectList"] = json::toJson(rejectList);
    out["sort"] = storedText(sort);
    out["isFilterSystemApp"] = isFilterSystemApp;
    return out;
}

}  // namespace veskar
