/*
 * Defines the logging category whose messages appear under the name veskar.state.
 */
#include "control/StateLogging.h"

namespace veskar {

Q_LOGGING_CATEGORY(lcState, "veskar.state")

}  // namespace veskar
