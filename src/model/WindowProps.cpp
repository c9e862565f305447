/*
 * Converts the window geometry to and from JSON through one table of four keys.
 */
#include "model/WindowProps.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kWindowPropsFields = json::fieldTable<WindowProps>("WindowProps",
    json::field("width", &WindowProps::width), json::field("height", &WindowProps::height),
    json::field("top", &WindowProps::top), json::field("left", &WindowProps::left));

}  // namespace

WindowProps WindowProps::fromJson(const OrderedJson& object)
{
    // Null bypasses the table and gives a 900 by 600 window with no position.
    return object.is_null() ? WindowProps{} : kWindowPropsFields.read(object);
}

OrderedJson WindowProps::toJson() const
{
    return kWindowPropsFields.write(*this);
}

}  // namespace veskar
