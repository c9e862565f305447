#include "pages/proxies/ProxyCardActions.h"

#include "pages/proxies/ProxiesActions.h"
#include "pages/proxies/ProxiesRules.h"
#include "state/StateSelectors.h"

namespace veskar {

bool ProxyCardActions::changeProxy(ProxiesActions& actions, const StateSelectors& selectors, const QString& groupName,
    GroupType groupType, const QString& proxyName, const QString& notSelectedTip)
{
    const ProxiesRules::ProxyPress press =
        ProxiesRules::pressProxy(groupType, proxyName, selectors.getProxyName(groupName));
    if (!press.selects) {
        actions.showNotifier(notSelectedTip);
        return false;
    }
    actions.updateCurrentSelectedMap(groupName, press.chosenName);
    actions.changeProxyDebounce(groupName, press.chosenName);
    return true;
}

}  // namespace veskar
