#pragma once

namespace veskar {

class ProxiesActions;
class ScreenServices;
class StateProviders;
class StateSelectors;

/// What the proxies view and the node selection work with; everything outlives them.
struct ProxiesContext {
    ScreenServices& services;
    StateProviders& providers;
    StateSelectors& selectors;
    ProxiesActions& actions;
};

}  // namespace veskar
