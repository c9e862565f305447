/*
 * Checks the plain rules behind the proxies page without building a widget: which tab opens, when
 * tabs are rebuilt, how far a saved offset may go, which nodes and delays are shown, and what a
 * press does. Most tests are tables whose rows carry a name that is printed on failure. The
 * functions take values and return values, so the rows share no state and their order does not
 * matter.
 */
#include "pages/proxies/ProxiesRules.h"
#include "control/StateSelectors.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using Display = ProxiesRules::DelayDisplay;

// The position of a name here is the tab number the cases expect: Proxy 0, Streaming 1, Media 2.
const QStringList kGroups{u"Proxy"_s, u"Streaming"_s, u"Media"_s};

// A name that is not in the list counts as not given, so the next choice is tried: with Gone as
// initial and Media as current the result is 2. An empty list gives -1 whatever names are passed,
// because there is no tab to select.
TEST(ProxiesRulesTest, StartTabPrefersTheInitialGroupThenTheCurrentOneThenTheFirst)
{
    struct Case {
        const char* name;
        QStringList groups;
        std::optional<QString> initial;
        std::optional<QString> current;
        int tab;
    };
    const Case cases[] = {
        {"initial_wins_over_current", kGroups, u"Streaming"_s, u"Proxy"_s, 1},
        {"initial_missing_current_used", kGroups, u"Gone"_s, u"Media"_s, 2},
        {"initial_missing_no_current", kGroups, u"Gone"_s, std::nullopt, 0},
        {"only_current", kGroups, std::nullopt, u"Media"_s, 2},
        {"neither", kGroups, std::nullopt, std::nullopt, 0},
        {"current_missing", kGroups, std::nullopt, u"Gone"_s, 0},
        {"no_groups", {}, u"Proxy"_s, u"Proxy"_s, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProxiesRules::startTab(c.groups, c.initial, c.current), c.tab) << c.name;
    }
}

// Only the number of groups decides. Three other names keep the tabs, which are then relabelled in
// place, while going from three to four, one or none rebuilds them. With no previous state there
// is nothing to keep.
TEST(ProxiesRulesTest, OnlyAListOfAnotherLengthRebuildsTheTabs)
{
    const ProxiesSelectorState three{kGroups, u"Proxy"_s};
    struct Case {
        const char* name;
        std::optional<ProxiesSelectorState> previous;
        ProxiesSelectorState next;
        bool keeps;
    };
    const Case cases[] = {
        {"first_state", std::nullopt, three, false},
        {"equal", three, three, true},
        {"same_length_other_names", three, {{u"A"_s, u"B"_s, u"C"_s}, u"A"_s}, true},
        {"same_names_other_current", three, {kGroups, u"Media"_s}, true},
        {"grows", three, {kGroups + QStringList{u"D"_s}, u"Proxy"_s}, false},
        {"shrinks", three, {{u"Proxy"_s}, u"Proxy"_s}, false},
        {"emptied", three, {{}, std::nullopt}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProxiesRules::keepsTabs(c.previous, c.next), c.keeps) << c.name;
    }
}

// The result stays between 0 and the second argument: 1200 against a reach of 800 gives 800, and
// -5 gives 0.
TEST(ProxiesRulesTest, ASavedOffsetIsClampedToWhatTheContentReaches)
{
    EXPECT_EQ(ProxiesRules::restoredOffset(1200, 800), 800);
    EXPECT_EQ(ProxiesRules::restoredOffset(300, 800), 300);
    EXPECT_EQ(ProxiesRules::restoredOffset(300, 0), 0);
    EXPECT_EQ(ProxiesRules::restoredOffset(-5, 800), 0);
}

// The remaining nodes keep their order, so HK becomes index 0 and JP index 1. Card indexes
// therefore count shown nodes, not members of the group.
TEST(ProxiesRulesTest, GridsLeaveOutTheBuiltInTargets)
{
    const QList<Proxy> members{{u"DIRECT"_s, u"Direct"_s, {}}, {u"HK"_s, u"Shadowsocks"_s, {}},
        {u"REJECT"_s, u"Reject"_s, {}}, {u"JP"_s, u"Vmess"_s, {}}};
    EXPECT_EQ(ProxiesRules::shownProxies(members), (QList<Proxy>{members[1], members[3]}));
    EXPECT_TRUE(ProxiesRules::shownProxies({members[0], members[2]}).isEmpty());
}

TEST(ProxiesRulesTest, CellHeightsFollowTheCardType)
{
    // Body-medium 20, body-small 16, label-small 14: base = 40 + 16 + 16 + 8 + 4 = 84.
    EXPECT_EQ(ProxiesRules::itemHeight(ProxyCardType::shrink, 20, 16, 14), 84);
    // Against the base of 84, min is one body-medium line of 20 less, and expand is 20 more.
    EXPECT_EQ(ProxiesRules::itemHeight(ProxyCardType::min, 20, 16, 14), 64);
    EXPECT_EQ(ProxiesRules::itemHeight(ProxyCardType::expand, 20, 16, 14), 104);
    EXPECT_EQ(ProxiesRules::nameLines(ProxyCardType::min), 1);
    EXPECT_EQ(ProxiesRules::nameLines(ProxyCardType::expand), 2);
}

// shownDelay scales the stored value by 0.3 and rounds it, and delayDisplay sees only that result:
// 1996 gives 598.8 and shows as 599, still fast, while 1999 gives 599.7 and shows as 600, which is
// slow. The values 0 and -1 are marks for a running and a failed test and must pass through
// unscaled.
TEST(ProxiesRulesTest, AStoredDelayShowsAsTheCardReadsIt)
{
    struct Case {
        const char* name;
        std::optional<int> stored;
        Display shown;
    };
    const Case cases[] = {
        {"never_tested", std::nullopt, {Display::Kind::testButton, Display::Tone::none, {}}},
        {"running", 0, {Display::Kind::testing, Display::Tone::none, {}}},
        {"failed", -1, {Display::Kind::text, Display::Tone::timeout, u"Timeout"_s}},
        // 0.3 rounds to 0, which would read as a running test.
        {"one_ms", 1, {Display::Kind::text, Display::Tone::fast, u"1 ms"_s}},
        {"two_ms", 2, {Display::Kind::text, Display::Tone::fast, u"1 ms"_s}},
        {"quarter_second", 250, {Display::Kind::text, Display::Tone::fast, u"75 ms"_s}},
        {"last_green", 1996, {Display::Kind::text, Display::Tone::fast, u"599 ms"_s}},
        {"first_amber", 1999, {Display::Kind::text, Display::Tone::slow, u"600 ms"_s}},
        {"two_seconds", 2000, {Display::Kind::text, Display::Tone::slow, u"600 ms"_s}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProxiesRules::delayDisplay(StateSelectors::shownDelay(c.stored)), c.shown) << c.name;
    }
}

// The pressed node is HK in each row. A Selector accepts it even when it is already saved, whereas
// URLTest and Fallback treat a press on the saved node as a release, reported as accepted with an
// empty name. LoadBalance and Relay refuse the press, whether or not a node is saved.
TEST(ProxiesRulesTest, APressChoosesReleasesOrIsRefusedByGroupType)
{
    using Press = ProxiesRules::ProxyPress;
    struct Case {
        const char* name;
        GroupType type;
        std::optional<QString> saved;
        Press press;
    };
    const Case cases[] = {
        {"selector_new", GroupType::Selector, u"JP"_s, {true, u"HK"_s}},
        {"selector_same_again", GroupType::Selector, u"HK"_s, {true, u"HK"_s}},
        {"url_test_pin", GroupType::URLTest, std::nullopt, {true, u"HK"_s}},
        {"url_test_release", GroupType::URLTest, u"HK"_s, {true, QString()}},
        {"fallback_release", GroupType::Fallback, u"HK"_s, {true, QString()}},
        {"fallback_other", GroupType::Fallback, u"JP"_s, {true, u"HK"_s}},
        {"load_balance", GroupType::LoadBalance, std::nullopt, {false, {}}},
        {"relay", GroupType::Relay, u"HK"_s, {false, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProxiesRules::pressProxy(c.type, u"HK"_s, c.saved), c.press) << c.name;
    }
}

}  // namespace
}  // namespace veskar
