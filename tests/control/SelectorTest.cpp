/*
 * Checks the values that StateSelectors derives from the writable state in StateProviders, and how
 * often watchers hear about them. A typical test writes a provider, reads the derived value back
 * and counts the changed signals with a QSignalSpy. Recomputing is not the same as telling: a
 * selector signals when its result differs from the last one. Families such as delay, proxyName
 * and isCurrentPage hand out shared selectors per argument, which callers keep alive by holding
 * the pointer. Table-driven cases build their own StateFixture, while the others share the fixture
 * class.
 */
#include "fakes/FakeHomeNavigation.h"
#include "support/StateFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Gives the tests short names for the two halves of the state: p is written to and s is read from.
// googletest builds a new fixture object for each test, so no state leaks from one into the next.
class SelectorTest : public ::testing::Test {
protected:
    void setGroups(QList<Group> groups) { p.groups.set(groups); }
    void setMode(Mode mode)
    {
        p.patchClashConfig.update([mode](const ClashConfig& c) -> std::optional<ClashConfig> {
            ClashConfig next = c;
            next.mode = mode;
            return next;
        });
    }
    // Stores a profile with the id "p" and makes it current. A second call replaces the stored
    // profile under the same id, so it works as an edit of the choices: the map passed in becomes
    // the whole selection and is not merged with the earlier one.
    void useProfile(QMap<QString, QString> selected = {})
    {
        Profile profile = StateFixture::profile(QStringLiteral("p"));
        profile.selectedMap = selected;
        p.profiles.setProfile(profile);
        p.currentProfileId.set(QStringLiteral("p"));
    }

    // Must stay above p and s: members are initialised in the order of declaration, and both
    // references are bound to objects that f owns.
    StateFixture f;
    StateProviders& p = *f.providers;
    StateSelectors& s = *f.selectors;
};

TEST_F(SelectorTest, TheRunTimeTickDoesNotRebuildTrayOrProxyState)
{
    QSignalSpy tray(&s.trayState, &Watchable::changed);
    QSignalSpy proxy(&s.proxyState, &Watchable::changed);
    p.runTime.set(1000);
    p.runTime.set(2000);
    p.runTime.set(3000);
    // The first tick turns isStart from false to true, which accounts for the one signal. The
    // ticks at 2000 and 3000 recompute equal values, so an interface bound to these states is not
    // rebuilt every second.
    EXPECT_EQ(tray.count(), 1);
    EXPECT_EQ(proxy.count(), 1);
    EXPECT_TRUE(s.proxyState.value().isStart);
}

TEST_F(SelectorTest, AnEqualRecomputedValueTellsNobody)
{
    QSignalSpy proxy(&s.proxyState, &Watchable::changed);
    const NetworkProps copy = p.networkSetting.value();
    EXPECT_TRUE(p.networkSetting.set(copy));  // the notifier counts the copy as a change...
    EXPECT_EQ(proxy.count(), 0);  // ...but the derived value is equal
}

// The order of the shown names is part of the expectation, since the lists are compared as a
// whole.
struct ModeCase {
    Mode mode;
    QStringList shown;
};

class CurrentGroupsTest : public ::testing::TestWithParam<ModeCase> { };

TEST_P(CurrentGroupsTest, TheModeDecidesWhichGroupsAreListed)
{
    StateFixture f;
    // Built just like the Proxy group below apart from the flag, so in rule mode the flag alone
    // explains why it is left out.
    Group hidden = StateFixture::group(QStringLiteral("Hidden"), {QStringLiteral("a")});
    hidden.hidden = true;
    // One group for each reason to be listed or dropped. MyGlobalPick shows that rule mode drops
    // GLOBAL by its exact name and not by a part of it. Auto and Fall are left out there because
    // of their types.
    f.providers->groups.set({StateFixture::group(QStringLiteral("GLOBAL"), {QStringLiteral("a")}),
        StateFixture::group(QStringLiteral("MyGlobalPick"), {QStringLiteral("a")}),
        StateFixture::group(QStringLiteral("Auto"), {QStringLiteral("a")}, GroupType::URLTest),
        StateFixture::group(QStringLiteral("Fall"), {QStringLiteral("a")}, GroupType::Fallback), hidden,
        StateFixture::group(QStringLiteral("Proxy"), {QStringLiteral("a")})});
    f.providers->patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.mode = GetParam().mode;
        return next;
    });
    EXPECT_EQ(f.selectors->groupNamesState.value().groupNames, GetParam().shown);
}

// Direct mode lists nothing, global mode lists the GLOBAL group alone, and rule mode keeps the
// remaining visible groups in the order in which they were reported.
INSTANTIATE_TEST_SUITE_P(Modes, CurrentGroupsTest,
    ::testing::Values(ModeCase{Mode::direct, {}}, ModeCase{Mode::global, {QStringLiteral("GLOBAL")}},
        ModeCase{Mode::rule, {QStringLiteral("MyGlobalPick"), QStringLiteral("Proxy")}}));

struct DelayCase {
    std::optional<int> measured;
    std::optional<int> shown;
};

// Covers the conversion from a measured time to the number on display. It is a static function, so
// no fixture is needed.
class ShownDelayTest : public ::testing::TestWithParam<DelayCase> { };

TEST_P(ShownDelayTest, MeasuredTimesPointThreeRoundedButNeverZeroWhenPositive)
{
    EXPECT_EQ(StateSelectors::shownDelay(GetParam().measured), GetParam().shown);
}

// The values without a positive time pass through unchanged: no measurement, -1 and 0. Positive
// ones are multiplied by 0.3 and rounded with halves going up: 5 gives 1.5 and shows 2, 35 gives
// 10.5 and shows 11.
INSTANTIATE_TEST_SUITE_P(Delays, ShownDelayTest,
    ::testing::Values(DelayCase{std::nullopt, std::nullopt}, DelayCase{-1, -1}, DelayCase{0, 0},
        // 1 ms rounds to 0, which reads as "still testing": a measured delay shows at least 1.
        DelayCase{1, 1}, DelayCase{5, 2}, DelayCase{100, 30}, DelayCase{35, 11}, DelayCase{1000, 300}));

TEST_F(SelectorTest, NestedGroupsLeadToTheNodeFinallyChosen)
{
    Group outer = StateFixture::group(QStringLiteral("Outer"), {QStringLiteral("Inner"), QStringLiteral("x")});
    Group inner = StateFixture::group(QStringLiteral("Inner"), {QStringLiteral("HK-01"), QStringLiteral("JP-01")});
    // Outer gets no address of its own here, so the address found on the card below must come from
    // the inner group.
    inner.testUrl = QStringLiteral("https://inner.example/204");
    setGroups({outer, inner});
    // Outer chooses Inner and Inner chooses JP-01, so the walk takes two steps before it reaches a
    // name that is not a group.
    useProfile(
        {{QStringLiteral("Outer"), QStringLiteral("Inner")}, {QStringLiteral("Inner"), QStringLiteral("JP-01")}});

    const ProxyCardState card = s.getProxyCardState(QStringLiteral("Outer"));
    EXPECT_EQ(card.proxyName, QStringLiteral("JP-01"));
    EXPECT_EQ(card.testUrl, QStringLiteral("https://inner.example/204"));

    // Delays are stored under the node name together with the test address. The result must be
    // filed under the address of the inner group, because that is where the lookup for Outer ends
    // up: 200 * 0.3 = 60.
    p.delayDataSource.setDelay(Delay{QStringLiteral("JP-01"), QStringLiteral("https://inner.example/204"), 200});
    EXPECT_EQ(s.getDelay(QStringLiteral("Outer"), std::nullopt), 60);
    // A group's description adds its current choice in brackets, whereas a plain node such as
    // HK-01 is described by its type alone.
    EXPECT_EQ(s.getProxyDesc(QStringLiteral("Inner"), QStringLiteral("Selector")), QStringLiteral("Selector(JP-01)"));
    EXPECT_EQ(s.getProxyDesc(QStringLiteral("HK-01"), QStringLiteral("Shadowsocks")), QStringLiteral("Shadowsocks"));
}

// The choices form a loop, A to B to A, so a walk that merely follows them would not end. What
// counts is that the call returns. Either name is accepted, which leaves open at which of the two
// the walk stops.
TEST_F(SelectorTest, GroupsThatSelectEachOtherEndTheWalk)
{
    Group a = StateFixture::group(QStringLiteral("A"), {QStringLiteral("B")});
    a.now = QStringLiteral("B");
    Group b = StateFixture::group(QStringLiteral("B"), {QStringLiteral("A")});
    b.now = QStringLiteral("A");
    setGroups({a, b});
    useProfile({{QStringLiteral("A"), QStringLiteral("B")}, {QStringLiteral("B"), QStringLiteral("A")}});
    const ProxyCardState card = s.getProxyCardState(QStringLiteral("A"));
    EXPECT_TRUE(card.proxyName == QStringLiteral("A") || card.proxyName == QStringLiteral("B"));
}

// The profile remembers a choice for Gone, but no group of that name has been set. The effective
// choice needs both, unlike the stored choice read through proxyName further down.
TEST_F(SelectorTest, AStoredChoiceForAnUnreportedGroupHasNoEffectiveChoice)
{
    useProfile({{QStringLiteral("Gone"), QStringLiteral("x")}});
    EXPECT_EQ(s.getSelectedProxyName(QStringLiteral("Gone")), std::nullopt);
}

TEST_F(SelectorTest, FamiliesShareOneSelectorPerArgumentAndToldOnlyForTheirEntry)
{
    setGroups({StateFixture::group(QStringLiteral("G"), {QStringLiteral("a"), QStringLiteral("b")})});
    useProfile();
    auto a1 = s.delay.get({QStringLiteral("a"), std::nullopt});
    auto a2 = s.delay.get({QStringLiteral("a"), std::nullopt});
    auto b = s.delay.get({QStringLiteral("b"), std::nullopt});
    // Equal arguments give the same object, not merely an equal value, so many widgets showing one
    // node share a single computation.
    EXPECT_EQ(a1, a2);
    QSignalSpy toldA(a1.get(), &Watchable::changed);
    QSignalSpy toldB(b.get(), &Watchable::changed);
    // The query for "a" names no test address, so the result is filed under the address from the
    // application settings. It shows as 100 * 0.3 = 30, and the selector for "b" stays silent.
    p.delayDataSource.setDelay(Delay{QStringLiteral("a"), p.appSetting.value().testUrl, 100});
    EXPECT_EQ(a1->value(), 30);
    EXPECT_EQ(toldA.count(), 1);
    EXPECT_EQ(toldB.count(), 0);
    // Both pointers must go before the selector for "a" can. The count then drops to the one still
    // held through b, which shows that the family itself does not keep its selectors alive.
    a1.reset();
    a2.reset();
    EXPECT_EQ(s.delay.liveCount(), 1u);
}

// Follows one name through three states: empty without a current profile, the id "p" while the
// profile has no label, and the label "Work" once it has one.
TEST_F(SelectorTest, CoreStateNamesTheProfileByLabelThenId)
{
    EXPECT_EQ(s.coreState.value().currentProfileName, QString());
    useProfile();
    EXPECT_EQ(s.coreState.value().currentProfileName, QStringLiteral("p"));
    Profile labelled = StateFixture::profile(QStringLiteral("p"), QStringLiteral("Work"));
    p.profiles.setProfile(labelled);
    EXPECT_EQ(s.coreState.value().currentProfileName, QStringLiteral("Work"));
    EXPECT_TRUE(s.coreState.value().bypassDomain.isEmpty());
}

// One row of input and expected column count. The width is a double because view widths need not
// be whole.
struct ColumnsCase {
    double width;
    ProxiesLayout layout;
    int columns;
};

class ProxiesColumnsTest : public ::testing::TestWithParam<ColumnsCase> { };

TEST_P(ProxiesColumnsTest, WidthAndLayoutGiveColumns)
{
    EXPECT_EQ(StateSelectors::proxiesColumnsFor(GetParam().width, GetParam().layout), GetParam().columns);
}

// The count does not simply grow with the width: tight gives 6 at 1600 but 2 at 1700, and standard
// still gives 2 at a width of 100. The rows at 1600 and 1700 hold down that step, so a smoother
// formula would fail here.
INSTANTIATE_TEST_SUITE_P(Widths, ProxiesColumnsTest,
    ::testing::Values(ColumnsCase{1000, ProxiesLayout::standard, 4}, ColumnsCase{400, ProxiesLayout::loose, 1},
        ColumnsCase{1600, ProxiesLayout::tight, 6}, ColumnsCase{1700, ProxiesLayout::tight, 2},
        ColumnsCase{100, ProxiesLayout::standard, 2}));

TEST_F(SelectorTest, ProfileColumnsFollowTheWidth)
{
    p.viewWidth.set(349);
    EXPECT_EQ(s.profilesSelectorState.value().columns, 1);
    p.viewWidth.set(700);
    EXPECT_EQ(s.profilesSelectorState.value().columns, 2);
}

// The two flags follow separate inputs, the finished start-up and the existence of a profile. Both
// are false at first and both must turn true after the two writes.
TEST_F(SelectorTest, StartButtonFollowsInitAndProfiles)
{
    EXPECT_EQ(s.startButtonSelectorState.value(), (StartButtonSelectorState{false, false}));
    useProfile();
    p.init.set(true);
    EXPECT_EQ(s.startButtonSelectorState.value(), (StartButtonSelectorState{true, true}));
}

// Replacing a profile touches the whole selection map, yet a watcher of one group should hear
// about its own entry alone. Here the entry for Proxy goes from none to HK and back to none, which
// makes two signals, while edits to Other make none.
TEST_F(SelectorTest, AStoredChoiceIsToldOnlyWhenItsOwnEntryChanges)
{
    auto proxy = s.proxyName.get(QStringLiteral("Proxy"));
    EXPECT_EQ(proxy->value(), std::nullopt);  // no current profile
    QSignalSpy told(proxy.get(), &Watchable::changed);

    useProfile({{QStringLiteral("Other"), QStringLiteral("a")}});
    EXPECT_EQ(told.count(), 0);
    // The stored choice, whether or not the core reports the group.
    useProfile({{QStringLiteral("Other"), QStringLiteral("a")}, {QStringLiteral("Proxy"), QStringLiteral("HK")}});
    EXPECT_EQ(proxy->value(), QStringLiteral("HK"));
    EXPECT_EQ(told.count(), 1);
    useProfile({{QStringLiteral("Other"), QStringLiteral("b")}, {QStringLiteral("Proxy"), QStringLiteral("HK")}});
    EXPECT_EQ(told.count(), 1);
    // Without a current profile there is no map to read, so the answer falls back to empty, and
    // that counts as a change from HK.
    p.currentProfileId.set(std::nullopt);
    EXPECT_EQ(proxy->value(), std::nullopt);
    EXPECT_EQ(told.count(), 2);
    EXPECT_EQ(s.getProxyName(QStringLiteral("Proxy")), std::nullopt);
}

/// The tools page stands for the pages of its list while the view is narrow.
bool toolsOnMobile(PageLabel current, ViewMode mode)
{
    return mode == ViewMode::mobile && current == PageLabel::requests;
}

// A rule that turns down every page. A true answer for a query with this rule can therefore come
// from equal labels alone.
bool never(PageLabel, ViewMode)
{
    return false;
}

struct PageCase {
    // googletest builds the test name from this text, so it has to be unique within the table and
    // made of letters, digits and underscores.
    const char* name;
    StateSelectors::PageQuery query;
    PageLabel current;
    double width;
    bool expected;
};

class IsCurrentPageTest : public ::testing::TestWithParam<PageCase> { };

TEST_P(IsCurrentPageTest, TheLabelOrThePagesRuleDecides)
{
    StateFixture f;
    f.providers->currentPageLabel.set(GetParam().current);
    f.providers->viewWidth.set(GetParam().width);
    EXPECT_EQ(f.selectors->getIsCurrentPage(GetParam().query), GetParam().expected);
    // The direct call and the shared selector are two ways to the same answer and must agree.
    EXPECT_EQ(f.selectors->isCurrentPage.get(GetParam().query)->value(), GetParam().expected);
}

// Equal labels decide first, whatever the rule says. Otherwise the rule is asked with the current
// page and the view mode. A width of exactly 600 still counts as mobile and 600.5 no longer does.
// In the last row the width is narrow, but the rule accepts the requests page and not the logs
// page.
INSTANTIATE_TEST_SUITE_P(Pages, IsCurrentPageTest,
    ::testing::Values(PageCase{"SameLabel", {PageLabel::logs, nullptr}, PageLabel::logs, 1000, true},
        PageCase{"SameLabelWhateverTheRule", {PageLabel::logs, &never}, PageLabel::logs, 1000, true},
        PageCase{"OtherLabelNoRule", {PageLabel::tools, nullptr}, PageLabel::requests, 500, false},
        PageCase{"RuleOnMobile", {PageLabel::tools, &toolsOnMobile}, PageLabel::requests, 600, true},
        PageCase{"RuleOnLaptop", {PageLabel::tools, &toolsOnMobile}, PageLabel::requests, 600.5, false},
        PageCase{"RuleForAnotherPage", {PageLabel::tools, &toolsOnMobile}, PageLabel::logs, 500, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SelectorTest, IsCurrentPageIsToldWhenItsAnswerChanges)
{
    p.currentPageLabel.set(PageLabel::dashboard);
    p.viewWidth.set(1000);
    auto logs = s.isCurrentPage.get({PageLabel::logs, nullptr});
    auto tools = s.isCurrentPage.get({PageLabel::tools, &toolsOnMobile});
    // The same rule shares the selector; another rule or none does not.
    EXPECT_EQ(tools, s.isCurrentPage.get({PageLabel::tools, &toolsOnMobile}));
    // The function pointer is part of the key. If the label alone were the key, two pages with
    // different rules would share an answer.
    EXPECT_NE(tools, s.isCurrentPage.get({PageLabel::tools, nullptr}));
    EXPECT_NE(tools, s.isCurrentPage.get({PageLabel::tools, &never}));
    QSignalSpy toldLogs(logs.get(), &Watchable::changed);
    QSignalSpy toldTools(tools.get(), &Watchable::changed);

    p.currentPageLabel.set(PageLabel::requests);  // on a desktop: neither is current
    p.viewWidth.set(500);  // narrow: the tools page stands for the requests page
    EXPECT_TRUE(tools->value());
    p.viewWidth.set(550);  // still narrow
    EXPECT_EQ(toldLogs.count(), 0);
    // The step from 500 to 550 changes the width but not the answer, so there is still one signal.
    EXPECT_EQ(toldTools.count(), 1);

    p.currentPageLabel.set(PageLabel::logs);
    EXPECT_TRUE(logs->value());
    EXPECT_FALSE(tools->value());
    p.currentPageLabel.set(PageLabel::tools);
    EXPECT_FALSE(logs->value());
    EXPECT_TRUE(tools->value());
    // Logs turned true and then false again. Tools turned true on the narrow requests page, false
    // on logs and true on its own label, which makes three.
    EXPECT_EQ(toldLogs.count(), 2);
    EXPECT_EQ(toldTools.count(), 3);
}

NavigationItem item(PageLabel label, QList<NavigationItemMode> modes)
{
    NavigationItem i;
    i.label = label;
    i.modes = std::move(modes);
    return i;
}

QList<PageLabel> labels(const QList<NavigationItem>& items)
{
    QList<PageLabel> out;
    for (const NavigationItem& i : items) {
        out.append(i.label);
    }
    return out;
}

TEST(NavigationSelectorTest, EntriesFollowTheLogSwitchAndTheWidth)
{
    // Declared before the fixture, which receives its address, so that it is destroyed after it.
    FakeHomeNavigation navigation;
    const NavigationItem dashboard =
        item(PageLabel::dashboard, {NavigationItemMode::mobile, NavigationItemMode::desktop});
    const NavigationItem requests = item(PageLabel::requests, {NavigationItemMode::more});
    const NavigationItem logs = item(PageLabel::logs, {NavigationItemMode::desktop, NavigationItemMode::more});
    // The logs entry stays in this list but has no modes, and so shows up neither in the rail nor
    // among the tools.
    navigation.withoutLogs = {dashboard, requests, item(PageLabel::logs, {})};
    navigation.withLogs = {dashboard, requests, logs};
    StateFixture f(&navigation);
    StateSelectors& s = *f.selectors;

    f.providers->viewWidth.set(1000);
    EXPECT_EQ(labels(s.currentNavigationsState.value().value), QList<PageLabel>{PageLabel::dashboard});
    EXPECT_EQ(labels(s.moreToolsSelectorState.value().navigationItems), QList<PageLabel>{PageLabel::requests});

    // The settings are copied, changed and set as a whole, which makes the selectors read the list
    // with logs from here on.
    AppSettingProps app = f.providers->appSetting.value();
    app.openLogs = true;
    f.providers->appSetting.set(app);
    EXPECT_EQ(labels(s.currentNavigationsState.value().value),
        (QList<PageLabel>{PageLabel::dashboard, PageLabel::logs}));
    // On a desktop the logs entry sits in the rail, not among the tools.
    EXPECT_EQ(labels(s.moreToolsSelectorState.value().navigationItems), QList<PageLabel>{PageLabel::requests});

    // At 500 the view is mobile. Logs has the modes desktop and more, so it leaves the rail and
    // joins the tools. Requests has the mode more alone and sits among the tools at both widths.
    f.providers->viewWidth.set(500);
    EXPECT_EQ(labels(s.currentNavigationsState.value().value), QList<PageLabel>{PageLabel::dashboard});
    EXPECT_EQ(labels(s.moreToolsSelectorState.value().navigationItems),
        (QList<PageLabel>{PageLabel::requests, PageLabel::logs}));
    EXPECT_EQ(s.homeState.value().viewMode, ViewMode::mobile);
}

}  // namespace
}  // namespace veskar
