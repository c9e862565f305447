#pragma once

#include <QLoggingCategory>

namespace veskar {

/// The diagnostics of the application's state and control ("veskar.control"): one category for
/// the whole folder, so that one logging rule turns them all on or off.
Q_DECLARE_LOGGING_CATEGORY(lcControl)

}  // namespace veskar
