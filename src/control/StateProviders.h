#pragma once

#include "control/DelayDataSource.h"
#include "control/LocalIp.h"
#include "control/Notifier.h"
#include "control/Profiles.h"
#include "control/Providers.h"
#include "model/AppState.h"
#include "model/Config.h"

#include <QPointF>

namespace veskar {

class GlobalState;

/// One notifier per watched slice of the store, each writing its slice back into the store
/// (`GlobalState`) before its watchers are told. Screens, selectors and the controller read and
/// change the state only through these.
class StateProviders {
public:
    explicit StateProviders(GlobalState& state);
    ~StateProviders();
    StateProviders(const StateProviders&) = delete;
    StateProviders& operator=(const StateProviders&) = delete;

    GlobalState& store() const { return m_state; }

    // Slices of the transient state.
    Notifier<FixedList<Log>> logs;
    Notifier<FixedList<Connection>> requests;
    Notifier<FixedList<Traffic>> traffics;
    Notifier<Traffic> totalTraffic;
    Providers providers;
    Notifier<QList<Group>> groups;
    DelayDataSource delayDataSource;
    /// Milliseconds since the run started; absent while stopped.
    Notifier<std::optional<qint64>> runTime;
    LocalIp localIp;
    Notifier<std::optional<Brightness>> appBrightness;
    Notifier<double> viewWidth;
    Notifier<PageLabel> currentPageLabel;
    Notifier<ColorSchemes> appSchemes;
    Notifier<bool> init;
    Notifier<qint64> sortNum;
    Notifier<qint64> checkIpNum;
    Notifier<qint64> version;

    // Slices of the configuration.
    Notifier<AppSettingProps> appSetting;
    Profiles profiles;
    Notifier<std::optional<QString>> currentProfileId;
    Notifier<QList<HotKeyAction>> hotKeyActions;
    Notifier<bool> overrideDns;
    Notifier<std::optional<DAV>> appDAVSetting;
    Notifier<NetworkProps> networkSetting;
    Notifier<VpnProps> vpnSetting;
    Notifier<ThemeProps> themeSetting;
    Notifier<ProxiesStyle> proxiesStyleSetting;
    Notifier<WindowProps> windowSetting;
    Notifier<ClashConfig> patchClashConfig;

    /// Where the toast stack is placed (set by the navigation bar).
    Notifier<QPointF> safeMessageOffset;

    /// The layout class of the current view width.
    ViewMode viewMode() const;
    bool isMobileView() const { return viewMode() == ViewMode::mobile; }

private:
    GlobalState& m_state;
};

}  // namespace veskar
