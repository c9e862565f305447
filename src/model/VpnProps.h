#pragma once

#include "model/AccessControl.h"
#include "model/Json.h"

namespace veskar {

/// VPN settings, passed to the core unchanged.
struct VpnProps {
    bool enable = true;
    bool systemProxy = true;
    bool ipv6 = true;
    bool allowBypass = true;
    AccessControl accessControl;

    /// Null yields the defaults.
    static VpnProps fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const VpnProps&) const = default;
};

}  // namespace veskar
