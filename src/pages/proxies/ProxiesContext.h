#pragma once

namespace veskar {

class ProxiesActions;
class StateProviders;
class StateSelectors;

/// What the proxies view and the node selection work with; everything outlives them.
struct ProxiesContext {
    StateProviders& providers;
    StateSelectors& selectors;
    ProxiesActions& actions;
};

}  // namespace veskar
