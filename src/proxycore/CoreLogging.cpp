/*
 * Defines the logging category lcCore under the name veskar.core.
 */
#include "proxycore/CoreLogging.h"

namespace veskar {

Q_LOGGING_CATEGORY(lcCore, "veskar.core")

}  // namespace veskar
