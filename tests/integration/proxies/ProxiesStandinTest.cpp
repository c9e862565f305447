// The node selection's actions driving the real stand-in core process: the global group moved
// off "DIRECT", a group's delay test, and presses on proxy cards of each kind of group.
#include "app/ControllerProxiesActions.h"
#include "control/DelayTests.h"
#include "control/GlobalGroupRepair.h"
#include "fakes/FakeScreenServices.h"
#include "fakes/StubHttpServer.h"
#include "pages/dashboard/GlobalProxyCorrection.h"
#include "pages/dashboard/ProxySelectorRules.h"
#include "pages/proxies/ProxiesContext.h"
#include "pages/proxies/ProxiesRules.h"
#include "pages/proxies/ProxyCardActions.h"
#include "support/StandinControllerFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace veskar {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class ProxiesStandinTest : public StandinControllerFixture {
protected:
    /// The view's actions as the application carries them out.
    ControllerProxiesActions& actions()
    {
        if (!m_actions) {
            m_delayTests = std::make_unique<DelayTests>(*controller, *core);
            m_actions = std::make_unique<ControllerProxiesActions>(*controller, *m_delayTests);
        }
        return *m_actions;
    }

    /// What the view works with: those actions and fake screen services.
    ProxiesContext context() { return ProxiesContext{screens, *providers, *selectors, actions()}; }

    std::optional<Group> coreGroup(const QString& name)
    {
        return Group::getGroup(awaitTask(core->getProxiesGroups()), name);
    }

    void useMode(Mode mode)
    {
        providers->patchClashConfig.update([mode](const ClashConfig& c) -> std::optional<ClashConfig> {
            ClashConfig next = c;
            next.mode = mode;
            return next;
        });
    }

    void forgetChoice(const QString& groupName)
    {
        Profile profile = providers->profiles.value().constFirst();
        profile.selectedMap.remove(groupName);
        providers->profiles.setProfile(profile);
    }

    FakeScreenServices screens;

private:
    std::unique_ptr<DelayTests> m_delayTests;
    std::unique_ptr<ControllerProxiesActions> m_actions;
};

TEST_F(ProxiesStandinTest, AGlobalGroupOnDirectIsRecordedAndSwitchedInTheCore)
{
    start();
    useMode(Mode::global);
    addProfile();
    awaitTask(controller->init());
    ASSERT_TRUE(status->value().ready) << status->value().error.value_or(QString());

    // The core was put back on DIRECT behind the application's back, and nothing is recorded.
    const ChangeProxyParams toDirect{u"GLOBAL"_s, u"DIRECT"_s};
    awaitTask(core->changeProxy(toDirect));
    forgetChoice(u"GLOBAL"_s);
    awaitTask(controller->updateGroups());
    const QStringList names = selectors->groupNamesState.value().groupNames;
    const std::optional<QString> main = ProxySelectorRules::mainGroup(names);
    ASSERT_EQ(main, u"GLOBAL"_s) << names.join(u',').toStdString();
    ASSERT_EQ(controller->getSelectedProxyName(*main), u"DIRECT"_s);

    const std::optional<Group> before = coreGroup(*main);
    ASSERT_TRUE(before);
    const auto firstNode = std::find_if(before->all.begin(), before->all.end(),
        [](const Proxy& p) { return !GlobalGroupRepair::isDirectOrReject(p.name); });
    ASSERT_NE(firstNode, before->all.end());

    awaitTask(correctGlobalProxy(context(), *main));
    EXPECT_EQ(providers->profiles.value().constFirst().selectedMap.value(*main), firstNode->name);
    // The core routes through the node now, not only after the next apply.
    EXPECT_EQ(coreGroup(*main)->now, firstNode->name);

    // On a node already: nothing more is sent or recorded.
    awaitTask(correctGlobalProxy(context(), *main));
    EXPECT_EQ(coreGroup(*main)->now, firstNode->name);
}

/// A profile of `count` plain HTTP nodes N-000, N-001, ... that all lead to `port`.
QByteArray manyNodes(int count, quint16 port)
{
    QByteArray text = "proxies:\n";
    QByteArray members;
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "N-" + QByteArray::number(i).rightJustified(3, '0');
        text += "  - {name: " + name + ", type: http, server: 127.0.0.1, port: " + QByteArray::number(port) + "}\n";
        members += (i ? ", " : "") + name;
    }
    text += "proxy-groups:\n  - {name: Proxy, type: select, proxies: [" + members + "]}\nrules:\n  - MATCH,DIRECT\n";
    return text;
}

TEST_F(ProxiesStandinTest, AGroupTestMeasuresEachNameOnceWithAtMostAHundredWaiting)
{
    // Every node is an HTTP proxy in front of this server, so a test through it is measured.
    StubHttpServer web([](const StubRequest& request) {
        // The node's tunnel first (the core asks the proxy to connect), then the test address.
        return StubReply{request.method == "CONNECT" ? 200 : 204, {}, {}, StubReply::Mode::respond};
    });
    // One node's result never comes in time (the request limit here is 2 s).
    start(R"({"event-delays": [{"type": "delay", "name": "N-007", "delay-ms": 3000}]})");
    const QByteArray profile = manyNodes(250, web.port());
    addProfile(profile.constData());
    awaitTask(controller->init());
    ASSERT_TRUE(status->value().ready) << status->value().error.value_or(QString());

    int waiting = 0;
    int mostWaiting = 0;
    QStringList asked;
    DelayTests tests(*controller, [&](const QString& url, const QString& name) -> QCoro::Task<Delay> {
        asked.append(name);
        mostWaiting = std::max(mostWaiting, ++waiting);
        const QString u = url;
        const QString n = name;
        auto measuring = core->getDelay(u, n);
        Delay result = co_await measuring;
        --waiting;
        co_return result;
    });
    QList<Proxy> proxies = Group::getGroup(controller->getCurrentGroups(), u"Proxy"_s)->all;
    ASSERT_EQ(proxies.size(), 250);
    proxies.append(proxies.first());
    const std::optional<QString> testUrl = web.origin() + u"/generate_204"_s;
    QSignalSpy sorts(&providers->sortNum, &Watchable::changed);
    const qint64 sortBefore = providers->sortNum.value();

    awaitTask(tests.delayTest(proxies, testUrl));

    EXPECT_EQ(asked.size(), 250);
    EXPECT_EQ(asked.removeDuplicates(), 0);
    EXPECT_EQ(mostWaiting, 100);
    EXPECT_EQ(sorts.size(), 1);
    EXPECT_EQ(providers->sortNum.value(), sortBefore + 1);
    int measured = 0;
    for (const Proxy& p : proxies) {
        const std::optional<int> shown = selectors->getDelay(p.name, testUrl);
        ASSERT_TRUE(shown) << p.name.toStdString();
        if (p.name == u"N-007") {
            EXPECT_EQ(*shown, -1);
            EXPECT_EQ(ProxiesRules::delayDisplay(shown).text, u"Timeout"_s);
        } else {
            EXPECT_GT(*shown, 0) << p.name.toStdString();
            measured += *shown > 0;
        }
    }
    EXPECT_EQ(measured, 250);
}

const char* const kGroupKinds = R"(proxies:
  - {name: HK, type: socks5, server: 127.0.0.1, port: 9}
  - {name: JP, type: socks5, server: 127.0.0.1, port: 9}
proxy-groups:
  - {name: Proxy, type: select, proxies: [HK, JP]}
  - {name: Auto, type: url-test, proxies: [HK, JP], url: "http://127.0.0.1:9/"}
  - {name: Chain, type: relay, proxies: [HK, JP]}
rules:
  - MATCH,Proxy
)";

TEST_F(ProxiesStandinTest, CardPressesChooseInSelectorAndUrlTestGroupsOnly)
{
    start();
    addProfile(kGroupKinds);
    awaitTask(controller->init());
    ASSERT_TRUE(status->value().ready) << status->value().error.value_or(QString());
    const QString tip = u"The current proxy group cannot be selected."_s;
    const auto press = [&](const QString& group, GroupType type, const QString& node) {
        return ProxyCardActions::changeProxy(context(), nullptr, group, type, node, tip);
    };
    const auto recorded = [&](const QString& group) {
        return providers->profiles.value().constFirst().selectedMap.value(group, u"(none)"_s);
    };

    // Selector: recorded and sent after the pause.
    EXPECT_TRUE(press(u"Proxy"_s, GroupType::Selector, u"JP"_s));
    EXPECT_EQ(recorded(u"Proxy"_s), u"JP"_s);
    EXPECT_TRUE(runUntil([&] { return coreGroup(u"Proxy"_s)->now == u"JP"_s; }));
    // The same node again: no change, still a choice (the sheet closes).
    EXPECT_TRUE(press(u"Proxy"_s, GroupType::Selector, u"JP"_s));
    EXPECT_EQ(recorded(u"Proxy"_s), u"JP"_s);

    // URL test: the first press pins the node, the second gives the choice back to the core.
    EXPECT_TRUE(press(u"Auto"_s, GroupType::URLTest, u"JP"_s));
    EXPECT_EQ(recorded(u"Auto"_s), u"JP"_s);
    // (The stand-in's URL-test groups follow their measurements only, so its pick is not checked.)
    runUntil([] { return false; }, 100ms, 10);
    EXPECT_TRUE(press(u"Auto"_s, GroupType::URLTest, u"JP"_s));
    EXPECT_EQ(recorded(u"Auto"_s), QString());
    EXPECT_EQ(selectors->getProxyName(u"Auto"_s), QString());

    // Relay: only the tip; nothing recorded or sent.
    const Group chainBefore = *coreGroup(u"Chain"_s);
    EXPECT_FALSE(press(u"Chain"_s, GroupType::Relay, u"JP"_s));
    EXPECT_EQ(screens.toasts, QStringList{tip});
    EXPECT_EQ(recorded(u"Chain"_s), u"(none)"_s);
    runUntil([] { return false; }, 100ms, 10);
    EXPECT_EQ(coreGroup(u"Chain"_s)->now, chainBefore.now);
}

}  // namespace
}  // namespace veskar
