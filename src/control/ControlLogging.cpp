/*
 * Holds the one definition of the logging category its header declares.
 */
#include "control/ControlLogging.h"

namespace veskar {

Q_LOGGING_CATEGORY(lcControl, "veskar.control")

}  // namespace veskar
