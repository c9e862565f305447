#pragma once

namespace veskar {

class ListItemHost;
class ScreenServices;
class StateProviders;
class StateSelectors;
class ToolsActions;

/// What the tools page reads and calls. The application hands it down; tests fill it with
/// fakes. Everything here outlives the page.
struct ToolsContext {
    ScreenServices& services;
    StateProviders& providers;
    StateSelectors& selectors;
    ToolsActions& actions;
    /// The dialogs and side sheets of the rows; none: the window's own around each row.
    ListItemHost* host = nullptr;
};

}  // namespace veskar
