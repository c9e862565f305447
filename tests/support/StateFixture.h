/*
 * Builds the state, the preferences below it and the notifiers and selectors above it as one
 * object that a test can hold. The two static helpers only make profiles and groups and touch none
 * of the members.
 */
#pragma once

#include "control/GlobalState.h"
#include "control/Preferences.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "fakes/FakeScheduler.h"
#include "fakes/FakeSecretStore.h"
#include "support/QtPrinting.h"

#include <QTemporaryDir>

#include <memory>

namespace veskar {

/// A store over a preference file in a fresh folder, on a fake clock, with its notifiers and
/// selectors; the configuration and transient state hold their defaults.
struct StateFixture {
    explicit StateFixture(const HomeNavigation* navigation = nullptr)
        : preferences(Preferences::Settings{dir.filePath(QStringLiteral("shared_preferences.json")),
                          QStringLiteral("tolmir"), {}},
              secrets),
          state(GlobalState::Settings{QStringLiteral("1.2.3"), 7890, QStringLiteral("0.0.0.0:1053"),
                    std::chrono::seconds(1), {}, {}},
              preferences, scheduler)
    {
        // Config and app state go in before the notifiers are built over the state, so these never
        // start from a state without them.
        state.setConfig(Config());
        state.setAppState(AppState::initial(1000, 10));
        providers = std::make_unique<StateProviders>(state);
        selectors = std::make_unique<StateSelectors>(*providers, navigation);
    }

    static Profile profile(const QString& id, std::optional<QString> label = std::nullopt)
    {
        Profile p;
        p.id = id;
        p.label = std::move(label);
        return p;
    }

    static Group group(const QString& name, QStringList members, GroupType type = GroupType::Selector)
    {
        Group g;
        g.name = name;
        g.type = type;
        // Each name becomes one proxy, in the given order and with repeats kept.
        for (const QString& m : members) {
            Proxy proxy;
            proxy.name = m;
            proxy.type = QStringLiteral("Shadowsocks");
            g.all.append(proxy);
        }
        return g;
    }

    // Members are built in this order and destroyed in reverse: the folder and the fakes come
    // before the preferences and state that take them, and the selectors go before their
    // providers.
    QTemporaryDir dir;
    FakeSecretStore secrets;
    FakeScheduler scheduler;
    Preferences preferences;
    GlobalState state;
    std::unique_ptr<StateProviders> providers;
    std::unique_ptr<StateSelectors> selectors;
};

}  // namespace veskar
