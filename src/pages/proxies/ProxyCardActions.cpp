/*
 * Turns a press on a proxy card into a change of its group's choice: the rules decide from the
 * group type and the present choice whether it selects, and the result is recorded before the
 * switch is requested.
 */
#include "pages/proxies/ProxyCardActions.h"

#include "control/StateSelectors.h"
#include "pages/proxies/ProxiesActions.h"
#include "pages/proxies/ProxiesContext.h"
#include "pages/proxies/ProxiesRules.h"
#include "widgets/ScreenServices.h"

namespace veskar {

bool ProxyCardActions::changeProxy(const ProxiesContext& context, QWidget* card, const QString& groupName,
    GroupType groupType, const QString& proxyName, const QString& notSelectedTip)
{
    const ProxiesRules::ProxyPress press =
        ProxiesRules::pressProxy(groupType, proxyName, context.selectors.getProxyName(groupName));
    if (!press.selects) {
        context.services.showNotifier(card, notSelectedTip);
        return false;
    }
    ProxiesActions& actions = context.actions;
    // Both calls get `chosenName`, not `proxyName`, since a press can release a pinned node.
    actions.updateCurrentSelectedMap(groupName, press.chosenName);
    actions.changeProxyDebounce(groupName, press.chosenName);
    return true;
}

}  // namespace veskar
