#pragma once

#include "model/Json.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace veskar {

/// The platform side of the "vpn" method channel: the service that owns the VPN device.
class VpnChannel {
public:
    virtual ~VpnChannel() = default;

    /// Calls `method` on the platform side with `arguments` and completes with its answer
    /// (null when it answers nothing).
    virtual QCoro::Task<OrderedJson> invokeMethod(QString method, OrderedJson arguments) = 0;
};

}  // namespace veskar
