#pragma once

#include "pages/proxies/ProxiesContext.h"

#include <memory>

namespace veskar {

class AppController;
class ClashCore;
class ControllerProxiesActions;
class DelayTests;
class ScreenServices;
class StateProviders;
class StateSelectors;

/// What the proxy groups work with in the running application: the controller's choice of a
/// node and the node delay tests, which last as long as the application (every node card of
/// the run shares them).
class HomeProxies {
public:
    /// What the proxy groups work with; everything outlives it.
    struct Parts {
        /// The choice of a node.
        AppController& controller;
        /// The delay tests.
        ClashCore& core;
        ScreenServices& screens;
        StateProviders& providers;
        StateSelectors& selectors;
    };

    explicit HomeProxies(Parts parts);
    ~HomeProxies();
    HomeProxies(const HomeProxies&) = delete;
    HomeProxies& operator=(const HomeProxies&) = delete;

    const ProxiesContext& context() const { return *m_context; }

private:
    std::unique_ptr<DelayTests> m_delayTests;
    std::unique_ptr<ControllerProxiesActions> m_actions;
    std::unique_ptr<ProxiesContext> m_context;
};

}  // namespace veskar
