/*
 * Moves the core settings between the notifiers of the application state and one plain
 * CoreSettings value. A caller can take a snapshot with read, change its copy, and hand it back
 * through write for one record or writeAll for those that differ. Nothing is kept here between
 * calls.
 */
#include "pages/settings/core/CoreSettingsStore.h"

#include "control/StateProviders.h"

namespace veskar {
namespace CoreSettingsStore {

CoreSettings read(const StateProviders& providers)
{
    // The values are matched by position, so they must stay in the order CoreSettings takes them.
    return CoreSettings{providers.patchClashConfig.value(), providers.networkSetting.value(),
        providers.appSetting.value(), providers.vpnSetting.value(), providers.overrideDns.value()};
}

void write(StateProviders& providers, CoreSettingsRules::Record record, const CoreSettings& settings)
{
    using CoreSettingsRules::Record;
    switch (record) {
    case Record::patch:
        providers.patchClashConfig.set(settings.patch);
        break;
    case Record::network:
        providers.networkSetting.set(settings.network);
        break;
    case Record::appSetting:
        providers.appSetting.set(settings.appSetting);
        break;
    case Record::overrideDns:
        providers.overrideDns.set(settings.overrideDns);
        break;
    }
}

void writeAll(StateProviders& providers, const CoreSettings& settings)
{
    const auto store = [](auto& notifier, const auto& next) {
        // An equal record is skipped before its notifier is touched, so set runs only for a real
        // difference.
        if (!(notifier.value() == next)) {
            notifier.set(next);
        }
    };
    store(providers.vpnSetting, settings.vpn);
    store(providers.networkSetting, settings.network);
    store(providers.appSetting, settings.appSetting);
    store(providers.overrideDns, settings.overrideDns);
    store(providers.patchClashConfig, settings.patch);
}

QList<Watchable*> sources(StateProviders& providers)
{
    return {&providers.patchClashConfig, &providers.networkSetting, &providers.appSetting, &providers.overrideDns};
}

}  // namespace CoreSettingsStore
}  // namespace veskar
