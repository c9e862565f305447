#include "pages/dashboard/GlobalProxyCorrection.h"

#include "state/AppController.h"
#include "state/GlobalGroupRepair.h"

namespace veskar {

QCoro::Task<void> correctGlobalProxy(AppController& controller, const QString& mainGroupName)
{
    const QString group = mainGroupName;
    const std::optional<QString> selected = controller.getSelectedProxyName(group);
    const std::optional<QString> node = GlobalGroupRepair::repairTarget(group, selected, controller.getCurrentGroups());
    if (!node) {
        co_return;
    }
    const QString name = *node;
    controller.updateCurrentSelectedMap(group, name);
    try {
        auto changing = controller.changeProxy(group, name);
        co_await changing;
    } catch (const std::exception& e) {
        controller.showNotifier(QString::fromUtf8(e.what()));
    }
}

}  // namespace veskar
