#pragma once

#include <QString>

namespace veskar {

/// Told by `Vpn` when the platform has opened the VPN device or its DNS servers changed.
class VpnListener {
public:
    virtual ~VpnListener() = default;
    virtual void onStarted(int fd) = 0;
    virtual void onDnsChanged(const QString& dns) = 0;
};

}  // namespace veskar
