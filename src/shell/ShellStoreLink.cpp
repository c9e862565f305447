/*
 * Connects the stores to the shell's managers, once, at construction. The change signal is used
 * without a value, so each handler reads the current one from its store, and the stores have to
 * outlive these connections. The manager is the context object of its connection, which therefore
 * ends when the manager is destroyed. Managers that are absent are skipped.
 */
#include "shell/ShellStoreLink.h"

#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "shell/HotKeyManager.h"
#include "shell/ProxyManager.h"
#include "shell/TrayManager.h"
#include "shell/WindowManager.h"

namespace veskar {

ShellStoreLink::ShellStoreLink(StateProviders& providers, StateSelectors& selectors, Managers managers, QObject* parent)
    : QObject(parent), m_autoLaunch(providers.appSetting.value().autoLaunch)
{
    if (HotKeyManager* hotKeys = managers.hotKeys) {
        hotKeys->actionsChanged(providers.hotKeyActions.value());
        connect(&providers.hotKeyActions, &Watchable::changed, hotKeys,
            [hotKeys, &providers] { hotKeys->actionsChanged(providers.hotKeyActions.value()); });
    }
    if (ProxyManager* proxy = managers.proxy) {
        // The first value is applied at once, so a setting an earlier run left is taken back.
        proxy->stateChanged(selectors.proxyState.value());
        connect(&selectors.proxyState, &Watchable::changed, proxy,
            [proxy, &selectors] { proxy->stateChanged(selectors.proxyState.value()); });
    }
    if (TrayManager* tray = managers.tray) {
        // The tray gets no first value here, only later changes.
        connect(&selectors.trayState, &Watchable::changed, tray,
            [tray, &selectors] { tray->stateChanged(selectors.trayState.value()); });
    }
    if (WindowManager* window = managers.window) {
        connect(&providers.appSetting, &Watchable::changed, window, [this, window, &providers] {
            const bool wanted = providers.appSetting.value().autoLaunch;
            // The signal covers all application settings; comparing with the remembered value
            // passes on only a real switch of this one.
            if (wanted != m_autoLaunch) {
                m_autoLaunch = wanted;
                window->autoLaunchChanged(wanted);
            }
        });
    }
}

}  // namespace veskar
