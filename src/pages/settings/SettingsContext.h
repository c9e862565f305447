#pragma once

namespace veskar {

class ListItemHost;
class ScreenServices;
class SettingsActions;
class StateProviders;
class StateSelectors;

/// What the settings pages read and call. The application hands it down; tests fill it with
/// fakes. Everything here outlives the pages.
struct SettingsContext {
    ScreenServices& services;
    StateProviders& providers;
    StateSelectors& selectors;
    SettingsActions& actions;
    /// The dialogs of the rows; none: the window's own around each row.
    ListItemHost* host = nullptr;
};

}  // namespace veskar
