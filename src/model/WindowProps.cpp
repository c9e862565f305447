#include "model/WindowProps.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kFields = json::fieldTable<WindowProps>("WindowProps", json::field("width", &WindowProps::width),
    json::field("height", &WindowProps::height), json::field("top", &WindowProps::top),
    json::field("left", &WindowProps::left));

}  // namespace

WindowProps WindowProps::fromJson(const OrderedJson& object)
{
    return object.is_null() ? WindowProps{} : kFields.read(object);
}

OrderedJson WindowProps::toJson() const
{
    return kFields.write(*this);
}

}  // namespace veskar
