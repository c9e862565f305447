#pragma once

#include "pages/settings/core/CoreSettingsRules.h"

namespace veskar {

class ListItemHost;
class ScreenServices;
class StateProviders;

/// What the core settings pages read and call. The application hands it down; tests fill it
/// with fakes. Everything here outlives the pages.
struct CoreSettingsContext {
    /// The confirmations of the resets, the failures of the input checks and the copies.
    ScreenServices& services;
    StateProviders& providers;
    /// What the resets of the port and of the DNS record put back.
    CoreSettingsDefaults defaults;
    /// The rows' dialogs and side sheets; none: the window's own around each row.
    ListItemHost* host = nullptr;
};

}  // namespace veskar
