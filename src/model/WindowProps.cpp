#include "model/WindowProps.h"

namespace veskar {

WindowProps WindowProps::fromJson(const OrderedJson* object)
{
    if (!object || object->is_null()) {
        return {};
    }
    return json::inRecord("WindowProps", [&] {
        json::requireObject(*object, "WindowProps");
        const WindowProps d;
        WindowProps out;
        out.width = json::doubleOr(*object, "width", d.width);
        out.height = json::doubleOr(*object, "height", d.height);
        out.top = json::optDouble(*object, "top");
        out.left = json::optDouble(*object, "left");
        return out;
    });
}

OrderedJson WindowProps::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["width"] = width;
    out["height"] = height;
    out["top"] = json::toJson(top);
    out["left"] = json::toJson(left);
    return out;
}

}  // namespace veskar
