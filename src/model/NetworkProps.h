#pragma once

#include "model/Enums.h"
#include "model/Json.h"

#include <QStringList>

namespace veskar {

/// The system proxy and the routing of the TUN device.
struct NetworkProps {
    /// Addresses that bypass the system proxy when nothing else is stored. The private range
    /// 172.16.0.0/12 is written out entry by entry: a pattern such as "172.2*" would also match
    /// public addresses (172.2.x.x, 172.200.x.x and up).
    static QStringList defaultBypassDomain();

    bool systemProxy = true;
    QStringList bypassDomain = defaultBypassDomain();
    RouteMode routeMode = RouteMode::bypassPrivate;

    /// Null yields the defaults.
    static NetworkProps fromJson(const OrderedJson& object);
    OrderedJson toJson() const;

    bool operator==(const NetworkProps&) const = default;
};

}  // namespace veskar
