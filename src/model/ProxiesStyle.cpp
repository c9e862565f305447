/*
 * Converts the proxies view's style to and from JSON through one constexpr table, so reading and
 * writing share the same six keys.
 */
#include "model/ProxiesStyle.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kProxiesStyleFields = json::fieldTable<ProxiesStyle>("ProxiesStyle",
    json::field("type", &ProxiesStyle::type), json::field("sortType", &ProxiesStyle::sortType),
    json::field("layout", &ProxiesStyle::layout), json::field("iconStyle", &ProxiesStyle::iconStyle),
    json::field("cardType", &ProxiesStyle::cardType), json::field("iconMap", &ProxiesStyle::iconMap));

}  // namespace

ProxiesStyle ProxiesStyle::fromJson(const OrderedJson& object)
{
    // Null never reaches the table: it gives a default-built style, with an empty iconMap.
    return object.is_null() ? ProxiesStyle{} : kProxiesStyleFields.read(object);
}

OrderedJson ProxiesStyle::toJson() const
{
    return kProxiesStyleFields.write(*this);
}

}  // namespace veskar
