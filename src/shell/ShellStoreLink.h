#pragma once

#include <QObject>

namespace veskar {

class HotKeyManager;
class ProxyManager;
class StateProviders;
class StateSelectors;
class TrayManager;
class WindowManager;

/// Keeps the shell's managers following the store: the hotkey list and the system-proxy state
/// from their current values on, the tray state and the start-with-the-system setting from their
/// next change on (the controller's start-up applies their first values itself).
class ShellStoreLink : public QObject {
    Q_OBJECT

public:
    /// Any manager may be absent.
    struct Managers {
        TrayManager* tray = nullptr;
        HotKeyManager* hotKeys = nullptr;
        ProxyManager* proxy = nullptr;
        WindowManager* window = nullptr;
    };

    ShellStoreLink(StateProviders& providers, StateSelectors& selectors, Managers managers, QObject* parent = nullptr);

private:
    bool m_autoLaunch = false;
};

}  // namespace veskar
