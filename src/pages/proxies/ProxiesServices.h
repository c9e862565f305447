#pragma once

namespace veskar {

class AppController;
class DelayTests;
class StateProviders;
class StateSelectors;

/// What the proxies view works with; all are required and outlive the view.
struct ProxiesServices {
    AppController* controller = nullptr;
    StateProviders* providers = nullptr;
    StateSelectors* selectors = nullptr;
    DelayTests* delayTests = nullptr;
};

}  // namespace veskar
