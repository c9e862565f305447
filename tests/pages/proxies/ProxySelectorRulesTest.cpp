/*
 * Checks the rules behind the dashboard's node card as plain functions: which group it stands for,
 * what it shows and does on a tap, the band of a delay, the alert's text and action, where the
 * plan buttons lead and which group a latency test measures. The larger tests are tables: a case
 * holds the inputs and the expected result, and one loop calls the rule and prints the case on a
 * mismatch. No widget, store or event loop takes part, so the cases do not depend on each other or
 * on their order.
 */
#include "pages/dashboard/ProxySelectorRules.h"
#include "support/GroupOf.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using namespace ProxySelectorRules;
using Phase = SubscriptionUpdatePhase;

// The word global is found anywhere in a name, in upper, lower or mixed case: Streaming-Global and
// my-global both match, Glob does not. Position decides between two matches, so my-global wins
// over the exact GLOBAL after it. An empty list gives no main group at all, not an empty name.
TEST(ProxySelectorRulesTest, TheMainGroupIsTheFirstGlobalOneElseTheFirst)
{
    struct Case {
        const char* name;
        QStringList groups;
        std::optional<QString> main;
    };
    const Case cases[] = {
        {"direct_mode", {}, std::nullopt},
        {"global_mode", {u"GLOBAL"_s}, u"GLOBAL"_s},
        {"contains_global_not_first", {u"Proxy"_s, u"Media"_s, u"Streaming-Global"_s}, u"Streaming-Global"_s},
        {"first_of_two_global", {u"Proxy"_s, u"my-global"_s, u"GLOBAL"_s}, u"my-global"_s},
        {"no_global", {u"Proxy"_s, u"Media"_s}, u"Proxy"_s},
        {"glob_is_not_global", {u"Proxy"_s, u"Glob"_s}, u"Proxy"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mainGroup(c.groups), c.main) << c.name;
    }
}

// The message is assigned after denied() has built the status, so it replaces whatever was there
// and nullopt really gives a denial without a text.
SubscriptionStatus deniedWith(SubscriptionDenialReason reason, std::optional<QString> message)
{
    SubscriptionStatus s = SubscriptionStatus::denied(reason);
    s.message = std::move(message);
    return s;
}

// The trailing control goes by the phase first: failed gives retry, downloading and applying give
// progress, even for a denied subscription; then a denial gives recovery, and the chevron is what
// remains. The tap goes by entitlement first: denied leads to the alert, allowed with groups opens
// the sheet even after a failed update. Without groups, a failure leads to the alert and an idle
// card to the snackbar.
TEST(ProxySelectorRulesTest, TheCardFollowsEntitlementSynchronisationAndGroups)
{
    const QStringList groups{u"Proxy"_s};
    const SubscriptionStatus allowed = SubscriptionStatus::allowedStatus();
    const SubscriptionStatus expired = deniedWith(SubscriptionDenialReason::expired, u"Plan expired"_s);
    const SubscriptionStatus exhausted = deniedWith(SubscriptionDenialReason::trafficExhausted, std::nullopt);
    using K = MainLine::Kind;
    struct Case {
        const char* name;
        Input input;
        View view;
    };
    // With groups and an allowed subscription a failed update keeps the node on the main line and
    // puts the error in failureReason; without groups the error takes the main line and
    // failureReason stays empty. An empty message or error counts as none. A delay of 87 gives no
    // badge when no node is selected or the subscription is denied.
    const Case cases[] = {
        {"direct_mode", {{}, allowed, Phase::idle, {}, {}, {}, false},
            {true, false, {K::noNodes, {}}, {}, Trailing::chevron, Tap::noNodesSnackbar, {}}},
        {"node_with_delay", {groups, allowed, Phase::idle, {}, u"HK"_s, 87, false},
            {true, true, {K::selection, u"HK"_s}, Band::green, Trailing::chevron, Tap::openSheet, {}}},
        {"no_selection", {groups, SubscriptionStatus::unknownStatus(), Phase::idle, {}, {}, 87, false},
            {true, true, {K::none, {}}, {}, Trailing::chevron, Tap::openSheet, {}}},
        {"expired_with_message", {groups, expired, Phase::idle, {}, u"HK"_s, 87, true},
            {false, true, {K::statusMessage, u"Plan expired"_s}, {}, Trailing::recovery, Tap::subscriptionAlert, {}}},
        {"exhausted_without_message", {groups, exhausted, Phase::idle, {}, u"HK"_s, {}, true},
            {false, true, {K::invalidSubscription, {}}, {}, Trailing::recovery, Tap::subscriptionAlert, {}}},
        {"denied_empty_message",
            {groups, deniedWith(SubscriptionDenialReason::noPlan, u""_s), Phase::idle, {}, {}, {}, true},
            {false, true, {K::invalidSubscription, {}}, {}, Trailing::recovery, Tap::subscriptionAlert, {}}},
        {"failed_with_groups", {groups, allowed, Phase::failed, u"Download failed"_s, u"HK"_s, 150, false},
            {true, true, {K::selection, u"HK"_s}, Band::orange, Trailing::retry, Tap::openSheet, u"Download failed"_s}},
        {"failed_without_groups", {{}, allowed, Phase::failed, u"Download failed"_s, {}, {}, false},
            {true, false, {K::syncError, u"Download failed"_s}, {}, Trailing::retry, Tap::subscriptionAlert, {}}},
        {"failed_and_denied", {groups, expired, Phase::failed, u"Download failed"_s, u"HK"_s, {}, true},
            {false, true, {K::syncError, u"Download failed"_s}, {}, Trailing::retry, Tap::subscriptionAlert, {}}},
        {"failed_empty_error", {{}, allowed, Phase::failed, u""_s, {}, {}, false},
            {true, false, {K::noNodes, {}}, {}, Trailing::retry, Tap::subscriptionAlert, {}}},
        {"downloading", {groups, allowed, Phase::downloading, {}, u"HK"_s, 250, true},
            {true, true, {K::selection, u"HK"_s}, Band::red, Trailing::progress, Tap::openSheet, {}}},
        {"applying_denied", {{}, expired, Phase::applying, {}, {}, {}, true},
            {false, false, {K::statusMessage, u"Plan expired"_s}, {}, Trailing::progress, Tap::subscriptionAlert, {}}},
    };
    // The fields are compared one by one, so a mismatch names the field as well as the case.
    for (const Case& c : cases) {
        const View v = view(c.input);
        EXPECT_EQ(v.enabled, c.view.enabled) << c.name;
        EXPECT_EQ(v.hasGroups, c.view.hasGroups) << c.name;
        EXPECT_EQ(v.mainLine, c.view.mainLine) << c.name;
        EXPECT_EQ(v.badge, c.view.badge) << c.name;
        EXPECT_EQ(v.trailing, c.view.trailing) << c.name;
        EXPECT_EQ(v.tap, c.view.tap) << c.name;
        EXPECT_EQ(v.failureReason, c.view.failureReason) << c.name;
    }
}

// Zero and -1 have no band, just like a missing delay. Each bound belongs to the slower band: 99
// is green and 100 orange, 199 is orange and 200 red.
TEST(ProxySelectorRulesTest, TheBadgeBandsStartAtOneHundredAndTwoHundred)
{
    const std::pair<std::optional<int>, std::optional<Band>> cases[] = {{std::nullopt, std::nullopt}, {0, std::nullopt},
        {-1, std::nullopt}, {1, Band::green}, {99, Band::green}, {100, Band::orange}, {199, Band::orange},
        {200, Band::red}, {2000, Band::red}};
    for (const auto& [delay, expected] : cases) {
        // -99 only labels a failure of the nullopt case; it is not in the table, so it cannot be
        // mistaken for the 0 or -1 case.
        EXPECT_EQ(band(delay), expected) << delay.value_or(-99);
    }
}

// A failed phase outranks the denial: its error is shown, and without one there is no text, not
// "Plan expired". In the idle phase the error is passed over. For a denial the recovery flag
// decides between the recovery action and none.
TEST(ProxySelectorRulesTest, TheAlertShowsTheFailureOrTheDenialWithItsAction)
{
    const SubscriptionStatus expired = deniedWith(SubscriptionDenialReason::expired, u"Plan expired"_s);
    const SubscriptionStatus silent = deniedWith(SubscriptionDenialReason::noPlan, std::nullopt);
    struct Case {
        const char* name;
        SubscriptionStatus status;
        Phase phase;
        std::optional<QString> error;
        bool recovery;
        Alert alert;
    };
    const Case cases[] = {
        {"failed", expired, Phase::failed, u"Download failed"_s, true, {u"Download failed"_s, Alert::Action::retry}},
        {"failed_without_message", expired, Phase::failed, std::nullopt, true, {std::nullopt, Alert::Action::retry}},
        {"denied", expired, Phase::idle, u"ignored"_s, true, {u"Plan expired"_s, Alert::Action::recovery}},
        {"denied_silent", silent, Phase::idle, {}, true, {std::nullopt, Alert::Action::recovery}},
        {"denied_without_recovery", silent, Phase::idle, {}, false, {std::nullopt, Alert::Action::none}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alert(c.status, c.phase, c.error, c.recovery), c.alert) << c.name;
    }
}

TEST(ProxySelectorRulesTest, WithoutAPlanTheRecoveryGoesToThePlanList)
{
    EXPECT_EQ(planTarget(0), PlanTarget::planList);
    EXPECT_EQ(planTarget(7), PlanTarget::planDetail);
}

TEST(ProxySelectorRulesTest, BuyingAPlanOpensThePlanListOnlyWhenTheHomePageHasOne)
{
    // The result is a position in the list handed in, 2 for its third label, so it fits only that
    // list of pages.
    EXPECT_EQ(plansPageIndex({PageLabel::dashboard, PageLabel::profiles, PageLabel::plans}), 2);
    EXPECT_EQ(plansPageIndex({PageLabel::dashboard, PageLabel::tools}), std::nullopt);
}

TEST(ProxySelectorRulesTest, TheLatencyTestMeasuresTheCurrentGroupElseTheFirst)
{
    // Media stands second, so a match by name cannot be confused with the fallback to the first
    // group. An empty list gives an empty result even with a name, so a caller has to check before
    // using it.
    const QList<Group> groups{groupOf(u"Proxy"_s, {u"HK"_s}), groupOf(u"Media"_s, {u"JP"_s})};
    EXPECT_EQ(testedGroup(groups, u"Media"_s)->name, u"Media"_s);
    EXPECT_EQ(testedGroup(groups, u"Gone"_s)->name, u"Proxy"_s);
    EXPECT_EQ(testedGroup(groups, std::nullopt)->name, u"Proxy"_s);
    EXPECT_FALSE(testedGroup({}, u"Proxy"_s));
}

}  // namespace
}  // namespace veskar
