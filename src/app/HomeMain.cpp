/*
 * Builds the account adapter, then the home context over it with a callback that switches pages
 * through the controller.
 */
#include "app/HomeMain.h"

#include "app/FlowHomeAccount.h"
#include "control/AppController.h"

namespace veskar {

HomeMain::HomeMain(Parts parts)
    : m_account(std::make_unique<FlowHomeAccount>(parts.flow, std::move(parts.subscriptionSync), parts.userInfo))
{
    // The lambda captures this reference, not parts, which ends with the constructor.
    AppController& controller = parts.controller;
    m_context = std::make_unique<HomeContext>(
        HomeContext{parts.screens, parts.providers, parts.selectors, *m_account, &parts.payments,
            [&controller](int index, bool animate) { controller.toPage(index, animate); }, kPageAnimation});
}

HomeMain::~HomeMain() = default;

}  // namespace veskar
