/*
 * Defines the logging category that the code in this folder writes to.
 */
#include "base/BaseLogging.h"

namespace veskar {

Q_LOGGING_CATEGORY(lcBase, "veskar.base")

}  // namespace veskar
