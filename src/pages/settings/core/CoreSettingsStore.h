#pragma once

#include "pages/settings/core/CoreSettingsRules.h"

namespace veskar {

class StateProviders;
class Watchable;

/// Reads the core settings from the application state and writes them back through the
/// notifier of each record, so every change takes the road the state gives it (the patch to
/// the core after the debounce, the network settings to the system proxy).
namespace CoreSettingsStore {

CoreSettings read(const StateProviders& providers);
/// Writes the one record (a record equal to the stored one changes nothing downstream).
void write(StateProviders& providers, CoreSettingsRules::Record record, const CoreSettings& settings);
/// Writes every record that differs from what is stored: the VPN settings first, the patch
/// last, so the core's state is sent before its configuration.
void writeAll(StateProviders& providers, const CoreSettings& settings);
/// The notifiers whose change may change what a row shows.
QList<Watchable*> sources(StateProviders& providers);

}  // namespace CoreSettingsStore

}  // namespace veskar
