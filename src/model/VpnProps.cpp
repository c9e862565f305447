/*
 * Converts the VPN settings to and from JSON through one table, with the access control record
 * nested under its own key.
 */
#include "model/VpnProps.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kVpnPropsFields = json::fieldTable<VpnProps>("VpnProps", json::field("enable", &VpnProps::enable),
    json::field("systemProxy", &VpnProps::systemProxy), json::field("ipv6", &VpnProps::ipv6),
    json::field("allowBypass", &VpnProps::allowBypass), json::field("accessControl", &VpnProps::accessControl));

}  // namespace

VpnProps VpnProps::fromJson(const OrderedJson& object)
{
    // Null bypasses the table and gives the member initialisers, with all four switches on.
    return object.is_null() ? VpnProps{} : kVpnPropsFields.read(object);
}

OrderedJson VpnProps::toJson() const
{
    return kVpnPropsFields.write(*this);
}

}  // namespace veskar
