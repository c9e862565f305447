#pragma once

#include <QLoggingCategory>

namespace veskar {

/// The diagnostics of the panel client and its start-up road ("veskar.panel"): one category
/// for the whole folder, so that one logging rule turns them all on or off.
Q_DECLARE_LOGGING_CATEGORY(lcPanel)

}  // namespace veskar
