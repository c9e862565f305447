#pragma once

namespace veskar {

class ResourcesActions;
class ScreenServices;
class StateProviders;

/// What the geo-data page reads and calls. The application hands it down; tests fill it with
/// fakes. Everything here outlives the page.
struct ResourcesContext {
    ScreenServices& services;
    StateProviders& providers;
    ResourcesActions& actions;
};

}  // namespace veskar
