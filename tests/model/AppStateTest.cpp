/*
 * Checks when the state values of the model count as equal and what their copies keep. AppState
 * holds bounded lists that are shared between copies and compared as objects, while its other
 * tested fields are compared by value. A change to a list therefore shows as a new state only when
 * the list itself is replaced. The smaller view states have rules of their own, some by content
 * and some by entry.
 */
#include "model/AppState.h"
#include "model/ClashConfigState.h"
#include "model/CommonMessage.h"
#include "model/DashboardState.h"
#include "model/GroupNamesState.h"
#include "model/GroupsState.h"
#include "model/LogsState.h"
#include "model/ProfilesSelectorState.h"
#include "model/ProxiesSelectorState.h"
#include "model/ProxyCardState.h"
#include "model/ProxyGroupSelectorState.h"
#include "model/ProxyState.h"
#include "model/StartButtonSelectorState.h"
#include "model/TrayState.h"
#include "model/VM2.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(AppState, BoundedListsCompareByIdentity)
{
    const AppState start = AppState::initial(800, 10);
    EXPECT_EQ(start.viewMode(), ViewMode::laptop);
    EXPECT_EQ(start.logs.maxLength(), 1000);
    EXPECT_EQ(start.requests.maxLength(), 1000);
    EXPECT_EQ(start.traffics.maxLength(), 30);

    // A plain copy shares its lists with the original: the entry added through `same` is also
    // counted in `start.logs`, and the two states stay equal.
    AppState same = start;
    same.logs.add(Log(LogLevel::info, QStringLiteral("in place")));
    EXPECT_EQ(same, start);  // the same list object, appended in place
    EXPECT_EQ(start.logs.size(), 1);

    // Copying the list gives a new list object with the same entries, which is what makes the
    // state compare as changed.
    const AppState published = start.copyWith({.logs = start.logs.copyWith()});
    EXPECT_NE(published, start);  // equal contents, a new list object
    EXPECT_EQ(published.logs.list(), start.logs.list());

    AppState other = start;
    // Building a list from the same entries counts as a new object too, just like copyWith().
    other.logs = FixedList<Log>(AppState::kLogsCapacity, start.logs.list());
    EXPECT_NE(other, start);

    // Each call makes its own lists, so equal arguments still give unequal states. Tests that
    // expect equality must derive both sides from one initial state, as the next test does.
    EXPECT_NE(AppState::initial(800, 10), AppState::initial(800, 10));  // separate lists
}

TEST(AppState, ValueFieldsAndNullableCopies)
{
    const AppState a = AppState::initial(500, 10);
    // Only the named fields are replaced. The others, the shared lists among them, come from `a`.
    const AppState running = a.copyWith({.runTime = qint64(1500), .localIp = QStringLiteral("10.0.0.2")});
    EXPECT_EQ(running.runTime, 1500);
    EXPECT_EQ(running.copyWith({}).runTime, 1500);
    // Passing nullopt clears the value, while leaving the field out, as in copyWith({}) above,
    // keeps 1500. The two must stay distinct, or a run time could not be reset.
    const AppState stopped = running.copyWith({.runTime = std::nullopt});
    EXPECT_FALSE(stopped.runTime.has_value());
    EXPECT_EQ(stopped.localIp, QStringLiteral("10.0.0.2"));
    // Clearing and setting again leads back to a state equal to `running`, because the lists stay
    // the same objects through both copies.
    EXPECT_EQ(stopped.copyWith({.runTime = std::nullopt}).copyWith({.runTime = qint64(1500)}), running);

    AppState::DelayMap delays;
    delays[QStringLiteral("https://t.example/")][QStringLiteral("HK")] = 120;
    EXPECT_NE(a.copyWith({.delayMap = delays}), a);
    EXPECT_EQ(a.copyWith({.delayMap = delays}), a.copyWith({.delayMap = delays}));
    // Only the beginning of the text is compared, so fields further on may change without failing
    // here.
    EXPECT_TRUE(a.toString().startsWith(QStringLiteral("AppState(isInit: false, pageLabel: PageLabel.dashboard")));
}

TEST(AppState, TrafficSamplesKeepTheLastThirty)
{
    AppState s = AppState::initial(1000, 10);
    // One sample more than the capacity of 30: adding number 31 pushes out the oldest, id 1, and
    // index 0 then holds id 2.
    for (qint64 i = 1; i <= 31; ++i) {
        s.traffics.add(Traffic{i, TrafficValue(i), TrafficValue(0)});
    }
    EXPECT_EQ(s.traffics.size(), 30);
    EXPECT_EQ(s.traffics[0].id, 2);
}

TEST(ViewState, EqualityRules)
{
    Group g;
    g.name = QStringLiteral("G");
    TrayState t1{.groups = {g}};
    TrayState t2{.groups = QList<Group>{g}};  // a different list object with equal contents
    EXPECT_EQ(t1, t2);

    // The same two strings in another order make a different state.
    const ProxyState p1{true, true, {QStringLiteral("a"), QStringLiteral("b")}, 7890};
    const ProxyState p2{true, true, {QStringLiteral("b"), QStringLiteral("a")}, 7890};
    EXPECT_NE(p1, p2);

    // Equal text does not make two messages equal; each call of make() gives a distinct one.
    const CommonMessage m1 = CommonMessage::make(QStringLiteral("hi"));
    const CommonMessage m2 = CommonMessage::make(QStringLiteral("hi"));
    EXPECT_NE(m1, m2);
    // No duration was passed to make(), so this is the default.
    EXPECT_EQ(m1.duration, std::chrono::seconds(3));

    const DashboardState d1{{DashboardWidget::tunButton}, 800};
    // A quarter of a unit already counts as a difference, so the value is not rounded to a whole
    // number. The extra parentheses keep the macro from splitting its arguments at the commas
    // inside the braces.
    EXPECT_NE(d1, (DashboardState{{DashboardWidget::tunButton}, 800.25}));

    const Log log(LogLevel::info, QStringLiteral("x"));
    // Has the same level, payload and time as `log` but is built separately. Lists holding copies
    // of `log` are equal, while one holding this entry is not, so matching values alone are not
    // enough.
    const Log lookalike(log.logLevel(), log.payload(), log.dateTime());
    EXPECT_EQ((LogsState{{log}, {}, {}}), (LogsState{{log}, {}, {}}));
    EXPECT_NE((LogsState{{log}, {}, {}}), (LogsState{{lookalike}, {}, {}}));

    EXPECT_EQ((VM2<int, QStringList>{1, {QStringLiteral("a")}}), (VM2<int, QStringList>{1, {QStringLiteral("a")}}));
    EXPECT_NE((VM2<int, QStringList>{1, {QStringLiteral("a")}}), (VM2<int, QStringList>{1, {}}));
}

}  // namespace
}  // namespace veskar
