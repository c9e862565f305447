/*
 * Builds the sign-in flow and the panel adapter first, then the context that is handed references
 * to both, which is why the context is declared last.
 */
#include "app/HomeAuth.h"

#include "app/ApiAuthPanel.h"
#include "app/FlowAuth.h"
#include "control/StateProviders.h"

namespace veskar {

HomeAuth::HomeAuth(Parts parts)
    : m_flow(std::make_unique<FlowAuth>(parts.flow)), m_panel(std::make_unique<ApiAuthPanel>(parts.api)),
      m_context(std::make_unique<AuthContext>(AuthContext{parts.screens, *m_flow, *m_panel, parts.credentials,
          parts.scheduler, parts.providers.appSetting, parts.providers.themeSetting}))
{ }

HomeAuth::~HomeAuth() = default;

}  // namespace veskar
