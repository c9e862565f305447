#pragma once

#include "control/DelayTests.h"
#include "fakes/FakeScreenServices.h"
#include "pages/proxies/ProxiesActions.h"
#include "pages/proxies/ProxiesContext.h"
#include "support/StateFixture.h"
#include "widgets/Navigator.h"
#include "widgets/TestSupport.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

#include <utility>
#include <vector>

namespace veskar {

/// The proxies view's actions over the store: choices and the group shown are recorded in the
/// current profile, the core's switches and the profile updates are only counted, and a delay
/// test notes the names it measures.
class FakeProxiesActions final : public ProxiesActions {
public:
    explicit FakeProxiesActions(StateProviders& providers) : m_providers(providers) { }

    void updateCurrentGroupName(const QString& groupName) override
    {
        changeProfile([&groupName](Profile& p) { p.currentGroupName = groupName; });
    }
    void updateCurrentSelectedMap(const QString& groupName, const QString& proxyName) override
    {
        changeProfile([&](Profile& p) { p.selectedMap.insert(groupName, proxyName); });
    }
    QCoro::Task<void> changeProxy(const QString& groupName, const QString& proxyName) override
    {
        switches.emplace_back(groupName, proxyName);
        co_return;
    }
    void changeProxyDebounce(const QString& groupName, const QString& proxyName) override
    {
        switches.emplace_back(groupName, proxyName);
    }
    QCoro::Task<void> proxyDelayTest(const Proxy& proxy, const std::optional<QString>&) override
    {
        measured.append(proxy.name);
        co_return;
    }
    QCoro::Task<void> delayTest(const QList<Proxy>& proxies, const std::optional<QString>&) override
    {
        measured.append(DelayTests::distinctNames(proxies));
        co_return;
    }
    QCoro::Task<void> updateProfile(const Profile& profile) override
    {
        updated.append(profile.id);
        co_return;
    }

    std::vector<std::pair<QString, QString>> switches;
    QStringList measured;
    QStringList updated;

private:
    template<typename Change> void changeProfile(Change change)
    {
        const std::optional<QString> id = m_providers.currentProfileId.value();
        for (Profile p : m_providers.profiles.value()) {
            if (id && p.id == *id) {
                change(p);
                m_providers.profiles.setProfile(p);
            }
        }
    }

    StateProviders& m_providers;
};

/// A store with groups and a current profile set by the test, and the fake actions.
struct ProxiesWorld : StateFixture {
    ProxiesWorld() : actions(*providers)
    {
        providers->profiles.setProfile(profile(QStringLiteral("p1")));
        providers->currentProfileId.set(QStringLiteral("p1"));
    }

    ProxiesContext context() { return ProxiesContext{services, *providers, *selectors, actions}; }

    /// `count` nodes named "<prefix>-0001" and so on, in one selector group.
    static Group bigGroup(const QString& name, int count, const QString& prefix)
    {
        QStringList members;
        for (int i = 1; i <= count; ++i) {
            members.append(prefix + QStringLiteral("-%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        return group(name, members);
    }

    void setGroups(const QList<Group>& groups) { providers->groups.set(groups); }

    void setCurrentGroupName(const std::optional<QString>& name)
    {
        Profile p = providers->profiles.value().constFirst();
        p.currentGroupName = name;
        providers->profiles.setProfile(p);
    }

    std::optional<QString> currentGroupName() const
    {
        return providers->profiles.value().constFirst().currentGroupName;
    }

    void setDelay(const QString& name, int ms)
    {
        providers->delayDataSource.setDelay(Delay{name, providers->appSetting.value().testUrl, ms});
    }

    FakeProxiesActions actions;
    FakeScreenServices services;
};

/// A window with a navigator whose root page is `content`.
struct NavigatorWindow {
    explicit NavigatorWindow(QWidget* content, QSize size = {900, 700})
    {
        navigator.resize(size);
        navigator.setRootPage(content);
        navigator.show();
        QCoreApplication::processEvents();
    }
    Navigator navigator;
};

}  // namespace veskar
