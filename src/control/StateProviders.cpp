/*
 * Binds every notifier to its slice of the store through a pair of functions, one that reads the
 * slice and one that writes it back. The notifiers thus work on the store's own records: a read
 * goes to the current configuration or transient state, and a write passes through the store's
 * setters. The store must outlive this object, because the functions keep a reference to it.
 */
#include "control/StateProviders.h"

#include "control/GlobalState.h"

namespace veskar {
namespace {

/// The read and write-back of one field of the configuration or of the transient state: a
/// write replaces the whole record by a copy with that one field changed.
template<class T> auto configField(GlobalState& s, T Config::*field)
{
    return std::pair{[&s, field]() -> const T& { return s.config().*field; },
        [&s, field](const T& v) {
            // The copy is taken at the moment of the write, so changes made to other fields since
            // the notifier was built are kept.
            Config next = s.config();
            next.*field = v;
            s.setConfig(std::move(next));
        }};
}

template<class T> auto stateField(GlobalState& s, T AppState::*field)
{
    return std::pair{[&s, field]() -> const T& { return s.appState().*field; },
        [&s, field](const T& v) {
            AppState next = s.appState();
            next.*field = v;
            s.setAppState(std::move(next));
        }};
}

}  // namespace

// The pairs are built from the parameter, not from `m_state`: that member is declared last and is
// not yet bound while the notifiers are constructed. Where `.first` and `.second` come from two
// separate calls they still match, as each function captures only the store and the field.
// `safeMessageOffset` belongs to neither record and uses its own accessors of the store.
StateProviders::StateProviders(GlobalState& state)
    : logs(stateField(state, &AppState::logs)), requests(stateField(state, &AppState::requests)),
      traffics(stateField(state, &AppState::traffics)), totalTraffic(stateField(state, &AppState::totalTraffic)),
      providers(stateField(state, &AppState::providers)), groups(stateField(state, &AppState::groups)),
      delayDataSource(stateField(state, &AppState::delayMap)), runTime(stateField(state, &AppState::runTime)),
      localIp(stateField(state, &AppState::localIp)), appBrightness(stateField(state, &AppState::brightness)),
      viewWidth(stateField(state, &AppState::viewWidth)), currentPageLabel(stateField(state, &AppState::pageLabel)),
      appSchemes(stateField(state, &AppState::colorSchemes)), init(stateField(state, &AppState::isInit)),
      sortNum(stateField(state, &AppState::sortNum)), checkIpNum(stateField(state, &AppState::checkIpNum)),
      version(stateField(state, &AppState::version)), appSetting(configField(state, &Config::appSetting)),
      profiles(configField(state, &Config::profiles)),
      currentProfileId(configField(state, &Config::currentProfileId).first,
          configField(state, &Config::currentProfileId).second),
      hotKeyActions(configField(state, &Config::hotKeyActions)), overrideDns(configField(state, &Config::overrideDns)),
      appDAVSetting(configField(state, &Config::dav)), networkSetting(configField(state, &Config::networkProps)),
      vpnSetting(configField(state, &Config::vpnProps)), themeSetting(configField(state, &Config::themeProps)),
      proxiesStyleSetting(configField(state, &Config::proxiesStyle).first,
          configField(state, &Config::proxiesStyle).second),
      windowSetting(configField(state, &Config::windowProps)),
      patchClashConfig(configField(state, &Config::patchClashConfig).first,
          configField(state, &Config::patchClashConfig).second),
      safeMessageOffset(std::pair{[&state]() -> const QPointF& { return state.safeMessageOffset(); },
          [&state](const QPointF& offset) {
              state.setSafeMessageOffset(offset);
          }}),
      m_state(state)
{ }

StateProviders::~StateProviders() = default;

ViewMode StateProviders::viewMode() const
{
    // Computed from the width on each call; code that has to react to a change must watch
    // `viewWidth` or a selector over it.
    return viewModeForWidth(viewWidth.value());
}

}  // namespace veskar
