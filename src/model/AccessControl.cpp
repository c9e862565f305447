/*
 * Converts the per-application filter to and from JSON through one table of fields, so reading and
 * writing share the same keys.
 */
#include "model/AccessControl.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

// A new member of the record also needs an entry here, or it is neither read nor stored.
constexpr auto kAccessControlFields = json::fieldTable<AccessControl>("AccessControl",
    json::field("enable", &AccessControl::enable), json::field("mode", &AccessControl::mode),
    json::field("acceptList", &AccessControl::acceptList), json::field("rejectList", &AccessControl::rejectList),
    json::field("sort", &AccessControl::sort), json::field("isFilterSystemApp", &AccessControl::isFilterSystemApp));

}  // namespace

AccessControl AccessControl::fromJson(const OrderedJson& object)
{
    return kAccessControlFields.read(object);
}

OrderedJson AccessControl::toJson() const
{
    return kAccessControlFields.write(*this);
}

}  // namespace veskar
