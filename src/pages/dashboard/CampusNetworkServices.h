#pragma once

#include "control/CampusNetworkSwitch.h"

namespace veskar {

class DashboardActions;
class DashboardPanel;
class Preferences;
class StateProviders;

/// What the campus-network switch needs, over the dashboard's panel (the remote configuration's
/// campus hosts) and actions (apply, restart, profile refresh, log). Both must outlive the switch.
CampusNetworkSwitch::Services campusNetworkServices(StateProviders& providers, Preferences& preferences,
    DashboardPanel& panel, DashboardActions& actions);

}  // namespace veskar
