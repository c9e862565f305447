#include "pages/proxies/ProxyCardActions.h"

#include "pages/proxies/ProxiesRules.h"
#include "state/AppController.h"
#include "state/StateSelectors.h"

namespace veskar {

bool ProxyCardActions::changeProxy(AppController& controller, const StateSelectors& selectors, const QString& groupName,
    GroupType groupType, const QString& proxyName, const QString& notSelectedTip)
{
    const ProxiesRules::ProxyPress press =
        ProxiesRules::pressProxy(groupType, proxyName, selectors.getProxyName(groupName));
    if (!press.selects) {
        controller.showNotifier(notSelectedTip);
        return false;
    }
    controller.updateCurrentSelectedMap(groupName, press.chosenName);
    controller.changeProxyDebounce(groupName, press.chosenName);
    return true;
}

}  // namespace veskar
