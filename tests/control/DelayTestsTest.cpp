#include "control/DelayTests.h"
#include "ControllerFixture.h"

#include <QCoro/QCoroTimer>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

const QString kUrl = u"http://test.example/204"_s;

/// The controller over groups set by the test, and a measurement that waits a moment on a real
/// timer and answers 100 ms (or fails for the names in `failing`).
class DelayTestsTest : public ::testing::Test, public ControllerFixture {
protected:
    DelayTests::Measure measure()
    {
        return [this](const QString& url, const QString& name) -> QCoro::Task<Delay> {
            const QString u = url;
            const QString n = name;
            asked.append(n);
            // Every name of the run is marked as being tested before the first is sent.
            if (asked.size() == 1) {
                markedFirst = providers->delayDataSource.value().value(u);
            }
            mostWaiting = std::max(mostWaiting, ++waiting);
            QTimer timer;
            timer.setSingleShot(true);
            timer.start(2);
            co_await timer;
            --waiting;
            if (failing.contains(n)) {
                throw std::runtime_error("unreadable reply");
            }
            co_return Delay{n, u, 100};
        };
    }

    std::optional<int> stored(const QString& name, const QString& url = kUrl) const
    {
        const auto inner = providers->delayDataSource.value().value(url);
        const auto it = inner.constFind(name);
        return it == inner.cend() ? std::nullopt : *it;
    }

    QStringList asked;
    QStringList failing;
    QMap<QString, std::optional<int>> markedFirst;
    int waiting = 0;
    int mostWaiting = 0;
};

TEST_F(DelayTestsTest, AGroupTestKeepsToItsLimitAndTestsEachNameOnce)
{
    QList<Proxy> proxies;
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        names.append(u"N-%1"_s.arg(i));
        proxies.append(node(names.last()));
    }
    proxies.append(node(u"N-3"_s));
    DelayTests tests(controller, measure(), DelayTests::Settings{3});
    QSignalSpy sorts(&providers->sortNum, &Watchable::changed);

    awaitTask(tests.delayTest(proxies, kUrl));

    EXPECT_EQ(asked, names);
    EXPECT_EQ(mostWaiting, 3);
    EXPECT_EQ(sorts.size(), 1);
    ASSERT_EQ(markedFirst.size(), 10);
    for (const QString& name : names) {
        EXPECT_EQ(markedFirst.value(name), 0) << name.toStdString();
        EXPECT_EQ(stored(name), 100) << name.toStdString();
    }
}

TEST_F(DelayTestsTest, GroupsStandForTheirChoiceAndFailuresReadAsTimeouts)
{
    Group chosen;
    chosen.name = u"Auto"_s;
    chosen.type = GroupType::URLTest;
    chosen.all = {node(u"HK"_s)};
    chosen.now = u"HK"_s;
    chosen.testUrl = u"http://group.example/"_s;
    Group empty;
    empty.name = u"Empty"_s;
    providers->groups.set({chosen, empty});
    failing = {u"JP"_s};
    DelayTests tests(controller, measure());

    awaitTask(tests.delayTest({node(u"Auto"_s), node(u"Empty"_s), node(u"JP"_s)}, kUrl));

    // The group is measured as its chosen node under its own address; the empty one not at all.
    EXPECT_EQ(asked, (QStringList{u"HK"_s, u"JP"_s}));
    EXPECT_EQ(stored(u"HK"_s, u"http://group.example/"_s), 100);
    EXPECT_EQ(stored(u"Empty"_s), std::nullopt);
    EXPECT_EQ(stored(QString()), std::nullopt);
    EXPECT_EQ(stored(u"JP"_s), -1);
}

TEST_F(DelayTestsTest, OneNodeKeepsItsOldValueUntilTheResultComes)
{
    controller.setDelay(Delay{u"HK"_s, kUrl, 250});
    DelayTests tests(controller, measure());
    auto running = tests.proxyDelayTest(node(u"HK"_s), kUrl);
    EXPECT_EQ(stored(u"HK"_s), 250);
    awaitTask(std::move(running));
    EXPECT_EQ(stored(u"HK"_s), 100);
    // Without an address of its own the test takes the setting's.
    awaitTask(tests.proxyDelayTest(node(u"JP"_s), std::nullopt));
    EXPECT_EQ(stored(u"JP"_s, providers->appSetting.value().testUrl), 100);
}

}  // namespace
}  // namespace veskar
