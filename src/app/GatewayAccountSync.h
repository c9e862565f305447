#pragma once

#include "control/AccountSync.h"

namespace veskar {

class GatewayEndpointManager;

/// Tells the gateway layer whether panel traffic now passes through the running proxy.
class GatewayAccountSync final : public AccountSync {
public:
    explicit GatewayAccountSync(GatewayEndpointManager& endpoints) : m_endpoints(endpoints) { }
    void setTrafficThroughTunnel(bool throughTunnel) override;

private:
    GatewayEndpointManager& m_endpoints;
};

}  // namespace veskar
