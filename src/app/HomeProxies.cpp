/*
 * Builds the delay tests, then the actions that use them, then the context that refers to the
 * actions; the members' declared order has to match.
 */
#include "app/HomeProxies.h"

#include "app/ControllerProxiesActions.h"
#include "control/DelayTests.h"

namespace veskar {

HomeProxies::HomeProxies(Parts parts)
    : m_delayTests(std::make_unique<DelayTests>(parts.controller, parts.core)),
      m_actions(std::make_unique<ControllerProxiesActions>(parts.controller, *m_delayTests)),
      m_context(
          std::make_unique<ProxiesContext>(ProxiesContext{parts.screens, parts.providers, parts.selectors, *m_actions}))
{ }

HomeProxies::~HomeProxies() = default;

}  // namespace veskar
