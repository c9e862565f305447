/*
 * Defines the logging category that the panel's `qCWarning` calls use.
 */
#include "panel/PanelLogging.h"

namespace veskar {

Q_LOGGING_CATEGORY(lcPanel, "veskar.panel")

}  // namespace veskar
