#pragma once

#include "pages/settings/core/CoreSettingsRules.h"

namespace veskar {

class AppDialogs;
class ListItemHost;
class StateProviders;

/// What the core settings pages read and call. The application hands it down; tests fill it
/// with fakes. Everything here outlives the pages.
struct CoreSettingsContext {
    StateProviders& providers;
    /// The confirmations of the resets and the failures of the input checks.
    AppDialogs& dialogs;
    /// What the resets of the port and of the DNS record put back.
    CoreSettingsDefaults defaults;
    /// The rows' dialogs and side sheets; none: the window's own around each row.
    ListItemHost* host = nullptr;
};

}  // namespace veskar
