/*
 * Asks GlobalGroupRepair for a replacement from the group's selected node and the current groups,
 * and stops when there is none. Otherwise it records the node in the profile's selection first and
 * then awaits the core's change, so a refusal only raises a toast.
 */
#include "pages/dashboard/GlobalProxyCorrection.h"

#include "control/GlobalGroupRepair.h"
#include "control/StateSelectors.h"
#include "pages/proxies/ProxiesActions.h"
#include "pages/proxies/ProxiesContext.h"
#include "widgets/ScreenServices.h"

namespace veskar {

QCoro::Task<void> correctGlobalProxy(const ProxiesContext& context, const QString& mainGroupName)
{
    // The context may be a card's copy that goes with it; what it names outlives the card.
    ProxiesActions& actions = context.actions;
    ScreenServices& services = context.services;
    const StateSelectors& selectors = context.selectors;
    // The caller's string may be gone once the coroutine suspends; this copy lives in its frame.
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
        services.showNotifier(nullptr, QString::fromUtf8(e.what()));
    }
}

}  // namespace veskar
