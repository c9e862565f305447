/*
 * Turns the flag into the endpoint manager's network context: true gives tunnel, false gives
 * direct.
 */
#include "app/GatewayAccountSync.h"

#include "panel/GatewayEndpointManager.h"

namespace veskar {

void GatewayAccountSync::setTrafficThroughTunnel(bool throughTunnel)
{
    m_endpoints.setNetworkContext(throughTunnel ? GatewayNetworkContext::tunnel : GatewayNetworkContext::direct);
}

}  // namespace veskar
