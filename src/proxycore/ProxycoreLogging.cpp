/*
 * Defines the logging category that the VPN bridge's warnings go through.
 */
#include "proxycore/ProxycoreLogging.h"

namespace veskar {

Q_LOGGING_CATEGORY(lcProxycore, "veskar.proxycore")

}  // namespace veskar
