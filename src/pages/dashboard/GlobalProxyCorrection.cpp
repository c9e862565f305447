#include "pages/dashboard/GlobalProxyCorrection.h"

#include "pages/proxies/ProxiesActions.h"
#include "state/GlobalGroupRepair.h"
#include "state/StateSelectors.h"

namespace veskar {

QCoro::Task<void> correctGlobalProxy(ProxiesActions& actions, const StateSelectors& selectors,
    const QString& mainGroupName)
{
    const QString group = mainGroupName;
    const std::optional<QString> selected = selectors.getSelectedProxyName(group);
    const std::optional<QString> node =
        GlobalGroupRepair::repairTarget(group, selected, selectors.currentGroupsState.value().value);
    if (!node) {
        co_return;
    }
    const QString name = *node;
    actions.updateCurrentSelectedMap(group, name);
    try {
        auto changing = actions.changeProxy(group, name);
        co_await changing;
    } catch (const std::exception& e) {
        actions.showNotifier(QString::fromUtf8(e.what()));
    }
}

}  // namespace veskar
