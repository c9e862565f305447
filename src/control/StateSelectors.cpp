/*
 * Derives the values that screens and the controller watch from the notifiers of StateProviders. A
 * change in a notifier recomputes the selectors that list it as a source, and those pass it on to
 * further selectors only if their own value changed, so narrow selectors shield the wider ones
 * built on them. Values that depend on a group, proxy or page come from families, which create a
 * selector per argument and call the get and lookup methods at the end. Whatever a computation
 * reads must be covered by its sources, directly or through another selector, or the result goes
 * stale.
 */
#include "control/StateSelectors.h"

#include "control/HomeNavigation.h"
#include "control/StateProviders.h"

#include <QSet>

#include <cmath>

namespace veskar {
namespace {

using Sources = std::vector<const Watchable*>;

const QString kGlobal = QStringLiteral("GLOBAL");

bool hasMode(const NavigationItem& item, NavigationItemMode mode)
{
    return item.modes.contains(mode);
}

}  // namespace

// Looser than the exact comparison used for `currentGroupsState`: letter case is ignored and the
// word may stand anywhere, so "My Global 2" counts here but not there.
bool StateSelectors::isGlobalGroup(const QString& groupName)
{
    return groupName == kGlobal || groupName.toUpper().contains(kGlobal);
}

std::optional<int> StateSelectors::shownDelay(const std::optional<int>& measured)
{
    // An absent, zero or negative measurement passes through unchanged, so callers can still tell
    // it from a real delay.
    if (!measured || *measured <= 0) {
        return measured;
    }
    // A positive delay is scaled by 0.3 and rounded: 250 becomes 75. A measurement of 1 would
    // round to 0, so the lower bound lifts it back to 1 and a positive input stays positive.
    const auto shown = static_cast<int>(std::lround(*measured * 0.3));
    return std::max(1, shown);
}

int StateSelectors::proxiesColumnsFor(double viewWidth, ProxiesLayout layout)
{
    if (viewWidth > 1600) {
        return 2;
    }
    // One column per started 300 units of width, held between 2 and 5. At width 1000 this is
    // ceil(3.33) = 4, so loose gives 3, standard 4 and tight 5. The clamp keeps the results of all
    // layouts between 1 and 6.
    const int c = std::clamp(static_cast<int>(std::ceil(viewWidth / 300)), 2, 5);
    switch (layout) {
    case ProxiesLayout::loose:
        return std::max(1, c - 1);
    case ProxiesLayout::standard:
        return c;
    case ProxiesLayout::tight:
        return std::min(6, c + 1);
    }
    return c;
}

// Each Selector runs its computation once while it is constructed, so a member must be declared in
// the class after the selectors it reads; the order of this list has no effect on that. The
// computations keep references to `p` and to this object, so the providers must outlive it, and
// selectors handed out by the families must not be recomputed after it is gone.
StateSelectors::StateSelectors(StateProviders& p, const HomeNavigation* navigation)
    : m_providers(p), m_navigation(navigation),
      isStart([&p] { return p.runTime.value().has_value(); }, Sources{&p.runTime}),
      mode([&p] { return p.patchClashConfig.value().mode; }, Sources{&p.patchClashConfig}),
      mixedPort([&p] { return p.patchClashConfig.value().mixedPort; }, Sources{&p.patchClashConfig}),
      openLogs([&p] { return p.appSetting.value().openLogs; }, Sources{&p.appSetting}),
      viewMode([&p] { return p.viewMode(); }, Sources{&p.viewWidth}),
      currentProfile(
          [&p]() -> std::optional<Profile> {
              // Empty both when no id is set and when the id matches no profile, for example after
              // that profile was removed from the list.
              const std::optional<QString>& id = p.currentProfileId.value();
              if (!id) {
                  return std::nullopt;
              }
              for (const Profile& profile : p.profiles.value()) {
                  if (profile.id == *id) {
                      return profile;
                  }
              }
              return std::nullopt;
          },
          Sources{&p.currentProfileId, &p.profiles}),
      selectedMap(
          [this] { return currentProfile.value() ? currentProfile.value()->selectedMap : QMap<QString, QString>(); },
          Sources{&currentProfile}),
      currentGroupsState(
          [this, &p] {
              GroupsState out;
              for (const Group& g : p.groups.value()) {
                  // Direct mode shows no groups, and global mode shows just the group named
                  // exactly GLOBAL. Rule mode shows the others, apart from hidden ones and those
                  // of type URLTest or Fallback.
                  switch (mode.value()) {
                  case Mode::direct:
                      break;
                  case Mode::global:
                      if (g.name == kGlobal) {
                          out.value.append(g);
                      }
                      break;
                  case Mode::rule:
                      // A group whose `hidden` flag is absent counts as visible.
                      if (!g.hidden.value_or(false) && g.name != kGlobal && g.type != GroupType::URLTest &&
                          g.type != GroupType::Fallback) {
                          out.value.append(g);
                      }
                      break;
                  }
              }
              return out;
          },
          Sources{&mode, &p.groups}),
      groupNamesState(
          [this] {
              GroupNamesState out;
              for (const Group& g : currentGroupsState.value().value) {
                  out.groupNames.append(g.name);
              }
              return out;
          },
          Sources{&currentGroupsState}),
      proxiesSelectorState(
          [this] {
              const auto& profile = currentProfile.value();
              // The names come from the groups of the current mode while the current group comes
              // from the profile, so the current group may be missing from the names.
              return ProxiesSelectorState{groupNamesState.value().groupNames,
                  profile ? profile->currentGroupName : std::nullopt};
          },
          Sources{&groupNamesState, &currentProfile}),
      trayState(
          [this, &p] {
              const ClashConfig& patch = p.patchClashConfig.value();
              const AppSettingProps& app = p.appSetting.value();
              // The values are matched to the fields by position, so this list has to follow the
              // member order of TrayState.
              return TrayState{patch.mode, patch.mixedPort, app.autoLaunch, p.networkSetting.value().systemProxy,
                  patch.tun.enable, isStart.value(), app.locale, p.appBrightness.value(), p.groups.value(),
                  selectedMap.value()};
          },
          Sources{&isStart, &p.networkSetting, &p.patchClashConfig, &p.appSetting, &p.groups, &p.appBrightness,
              &selectedMap}),
      proxyState(
          [this, &p] {
              const NetworkProps& network = p.networkSetting.value();
              // The port is read through `mixedPort` rather than the whole configuration, so other
              // edits to the configuration do not recompute the system proxy state.
              return ProxyState{isStart.value(), network.systemProxy, network.bypassDomain, mixedPort.value()};
          },
          Sources{&isStart, &p.networkSetting, &mixedPort}),
      clashConfigState(
          [&p] {
              // Only `routeMode` is taken from the network settings: another change there
              // recomputes this value, but the equal result is not announced.
              return ClashConfigState{p.overrideDns.value(), p.patchClashConfig.value(),
                  p.networkSetting.value().routeMode};
          },
          Sources{&p.patchClashConfig, &p.overrideDns, &p.networkSetting}),
      coreState(
          [this, &p] {
              CoreState out;
              out.vpnProps = p.vpnSetting.value().toJson();
              out.onlyStatisticsProxy = p.appSetting.value().onlyStatisticsProxy;
              if (const auto& profile = currentProfile.value()) {
                  // A profile without a label is named by its id; with no current profile the name
                  // keeps its default.
                  out.currentProfileName = profile->label.value_or(profile->id);
              }
              return out;
          },
          Sources{&p.vpnSetting, &currentProfile, &p.appSetting}),
      dashboardState(
          [&p] {
              return DashboardState{p.appSetting.value().dashboardWidgets, p.viewWidth.value()};
          },
          Sources{&p.appSetting, &p.viewWidth}),
      navigationsState(
          [this] {
              // Without a navigation object the list is empty. `openLogs` is the sole source, so
              // items that came to depend on something else would need that added below.
              return NavigationItemsState{
                  m_navigation ? m_navigation->getItems(openLogs.value()) : QList<NavigationItem>()};
          },
          Sources{&openLogs}),
      currentNavigationsState(
          [this, &p] {
              const double width = p.viewWidth.value();
              const NavigationItemMode wanted =
                  (width > 600 || std::isnan(width)) ? NavigationItemMode::desktop : NavigationItemMode::mobile;
              NavigationItemsState out;
              for (const NavigationItem& item : navigationsState.value().value) {
                  if (hasMode(item, wanted)) {
                      out.value.append(item);
                  }
              }
              return out;
          },
          Sources{&p.viewWidth, &navigationsState}),
      homeState(
          [this, &p] {
              return HomeState{p.currentPageLabel.value(), currentNavigationsState.value().value, viewMode.value(),
                  p.appSetting.value().locale};
          },
          Sources{&p.currentPageLabel, &currentNavigationsState, &viewMode, &p.appSetting}),
      moreToolsSelectorState(
          [this] {
              MoreToolsSelectorState out;
              for (const NavigationItem& item : navigationsState.value().value) {
                  // An item that also has the desktop mode is listed only while the view is
                  // mobile; one without it is listed in every view mode.
                  if (hasMode(item, NavigationItemMode::more) &&
                      (!hasMode(item, NavigationItemMode::desktop) || viewMode.value() == ViewMode::mobile)) {
                      out.navigationItems.append(item);
                  }
              }
              return out;
          },
          Sources{&viewMode, &navigationsState}),
      startButtonSelectorState(
          [&p] {
              // The profile list is reduced to whether it is empty, so editing a profile does not
              // notify the start button.
              return StartButtonSelectorState{p.init.value(), !p.profiles.value().isEmpty()};
          },
          Sources{&p.init, &p.profiles}),
      profilesSelectorState(
          [&p] {
              // One column per full 350 units: width 1000 gives floor(2.86) = 2. Below 350 the
              // quotient is 0 and is raised to 1.
              const int columns = std::max(1, static_cast<int>(std::floor(p.viewWidth.value() / 350)));
              return ProfilesSelectorState{p.profiles.value(), p.currentProfileId.value(), columns};
          },
          Sources{&p.currentProfileId, &p.profiles, &p.viewWidth}),
      proxiesColumns([&p] { return proxiesColumnsFor(p.viewWidth.value(), p.proxiesStyleSetting.value().layout); },
          Sources{&p.viewWidth, &p.proxiesStyleSetting}),
      proxyName([this](const QString& group) {
          // The name is captured by value because the selector outlives this factory call and its
          // reference argument.
          return std::make_shared<Selector<std::optional<QString>>>([this, group] { return getProxyName(group); },
              Sources{&selectedMap});
      }),
      selectedProxyName([this, &p](const QString& group) {
          return std::make_shared<Selector<std::optional<QString>>>(
              [this, group] { return getSelectedProxyName(group); }, Sources{&p.groups, &selectedMap});
      }),
      proxyCardState([this, &p](const QString& name) {
          return std::make_shared<Selector<ProxyCardState>>([this, name] { return getProxyCardState(name); },
              Sources{&p.groups, &selectedMap});
      }),
      delay([this, &p](const std::pair<QString, std::optional<QString>>& key) {
          // The family itself holds only weak pointers, so without the capture below the card's
          // selector would be destroyed when this factory returns and changes of group or
          // selection would no longer reach the delay. It serves as a change signal only: getDelay
          // walks the groups again itself.
          auto card = proxyCardState.get(key.first);
          // The card's selector is held for as long as this one lives.
          return std::make_shared<Selector<std::optional<int>>>(
              [this, card, key] { return getDelay(key.first, key.second); },
              Sources{card.get(), &p.delayDataSource, &p.appSetting});
      }),
      proxyGroupSelectorState([this, &p](const QString& group) {
          return std::make_shared<Selector<ProxyGroupSelectorState>>(
              [this, &p, group] {
                  ProxyGroupSelectorState out;
                  const ProxiesStyle& style = p.proxiesStyleSetting.value();
                  out.proxiesSortType = style.sortType;
                  out.proxyCardType = style.cardType;
                  // Carried in the result as well as watched, because a selector announces only a
                  // value that differs from the last one.
                  out.sortNum = p.sortNum.value();
                  out.columns = proxiesColumns.value();
                  // Looked up among the groups of the current mode, not among all groups. A group
                  // filtered out there, as every group is in direct mode, leaves the URL, type and
                  // proxies at their defaults.
                  if (const auto g = Group::getGroup(currentGroupsState.value().value, group)) {
                      out.testUrl = g->testUrl;
                      out.groupType = g->type;
                      out.proxies = g->all;
                  }
                  return out;
              },
              Sources{&p.proxiesStyleSetting, &currentGroupsState, &p.sortNum, &proxiesColumns});
      }),
      proxyDesc([this, &p](const std::pair<QString, QString>& key) {
          return std::make_shared<Selector<QString>>([this, key] { return getProxyDesc(key.first, key.second); },
              Sources{&p.groups, &selectedMap});
      }),
      hotKeyAction([this, &p](const HotAction& action) {
          return std::make_shared<Selector<HotKeyAction>>([this, action] { return getHotKeyAction(action); },
              Sources{&p.hotKeyActions});
      }),
      isCurrentPage([this, &p](const PageQuery& query) {
          // Without a rule the view mode cannot change the answer, so it is not watched.
          Sources sources{&p.currentPageLabel};
          if (query.handler) {
              sources.push_back(&viewMode);
          }
          return std::make_shared<Selector<bool>>([this, query] { return getIsCurrentPage(query); }, sources);
      })
{ }

StateSelectors::~StateSelectors() = default;

std::optional<QString> StateSelectors::getProxyName(const QString& groupName) const
{
    // Returns the stored choice as it is, without checking that the group exists; an entry holding
    // an empty name is still returned as present. getSelectedProxyName lets the group itself
    // settle the name.
    const QMap<QString, QString>& selected = selectedMap.value();
    const auto it = selected.constFind(groupName);
    return it == selected.cend() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> StateSelectors::getSelectedProxyName(const QString& groupName) const
{
    const auto group = Group::getGroup(m_providers.groups.value(), groupName);
    if (!group) {
        return std::nullopt;
    }
    // With no stored choice the lookup yields an empty name, and the group decides what that
    // means.
    return group->getCurrentSelectedName(selectedMap.value().value(groupName));
}

QString StateSelectors::getRealTestUrl(const std::optional<QString>& testUrl) const
{
    // An empty URL is treated like an absent one, and both fall back to the one in the application
    // settings.
    return testUrl && !testUrl->isEmpty() ? *testUrl : m_providers.appSetting.value().testUrl;
}

ProxyCardState StateSelectors::getProxyCardState(const QString& name) const
{
    ProxyCardState state{name, std::nullopt};
    const QList<Group>& groups = m_providers.groups.value();
    // Groups that select each other would walk for ever: each group is passed at most once.
    QSet<QString> passed;
    // Follows the selection from group to group until the name is empty, is not a group or was
    // already passed. If A selects B and B selects the proxy n1, the result is n1 with B's test
    // URL, the last group's URL replacing A's. If B selects A instead, the walk ends at A, again
    // with B's URL. A name that is no group comes back unchanged and without a URL.
    while (!state.proxyName.isEmpty() && !passed.contains(state.proxyName)) {
        const auto group = Group::getGroup(groups, state.proxyName);
        if (!group) {
            break;
        }
        passed.insert(state.proxyName);
        state = ProxyCardState{group->getCurrentSelectedName(selectedMap.value().value(group->name)), group->testUrl};
    }
    return state;
}

std::optional<int> StateSelectors::getDelay(const QString& name, const std::optional<QString>& testUrl) const
{
    const ProxyCardState card = getProxyCardState(name);
    // The URL of the last group passed wins, then the caller's, then the one in the settings.
    // Delays are stored per URL, so a measurement made with a different URL is not found.
    const QString url = card.testUrl && !card.testUrl->isEmpty() ? *card.testUrl : getRealTestUrl(testUrl);
    const AppState::DelayMap& delays = m_providers.delayDataSource.value();
    const auto inner = delays.constFind(url);
    if (inner == delays.cend()) {
        return std::nullopt;
    }
    return shownDelay(inner->value(card.proxyName));
}

QString StateSelectors::getProxyDesc(const QString& name, const QString& type) const
{
    static const QStringList groupTypes{QStringLiteral("Selector"), QStringLiteral("URLTest"),
        QStringLiteral("Fallback"), QStringLiteral("LoadBalance"), QStringLiteral("Relay")};
    // The chosen proxy is added only if the type is in the list and a group of that name exists:
    // "Selector" becomes "Selector(n1)", or "Selector(*)" when the walk ends on an empty name.
    // Otherwise the bare type is returned.
    if (groupTypes.contains(type) && Group::getGroup(m_providers.groups.value(), name)) {
        const QString chosen = getProxyCardState(name).proxyName;
        return type + QLatin1Char('(') + (chosen.isEmpty() ? QStringLiteral("*") : chosen) + QLatin1Char(')');
    }
    return type;
}

HotKeyAction StateSelectors::getHotKeyAction(HotAction action) const
{
    for (const HotKeyAction& a : m_providers.hotKeyActions.value()) {
        if (a.action == action) {
            return a;
        }
    }
    // An action without a stored entry yields a default one that carries the action, so callers
    // need no case for a missing key.
    HotKeyAction fresh;
    fresh.action = action;
    return fresh;
}

bool StateSelectors::getIsCurrentPage(const PageQuery& query) const
{
    const PageLabel current = m_providers.currentPageLabel.value();
    // An exact match answers at once; the page's own rule is asked only for other labels, and
    // without a rule the answer is false.
    if (query.label == current) {
        return true;
    }
    return query.handler && query.handler(current, viewMode.value());
}

}  // namespace veskar
