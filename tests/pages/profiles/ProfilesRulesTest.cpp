/*
 * Checks the functions of ProfilesRules as plain calls: each test builds values by hand and
 * compares the result, with no window, store or event loop. The larger tests keep their inputs and
 * expected results in one table and stream the width or the case name into the failure message, so
 * a broken row can be found without a debugger. Two small helpers build the profiles and cut lists
 * down to their ids.
 */
#include "pages/profiles/ProfilesRules.h"
#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// An empty address makes a file profile and any other address a subscription, while a missing
// label stays distinct from an empty one. Tests that need neither pass the id alone.
Profile profile(const char* id, std::optional<QString> label = std::nullopt, const char* url = "")
{
    Profile p;
    p.id = QString::fromUtf8(id);
    p.label = std::move(label);
    p.url = QString::fromUtf8(url);
    return p;
}

// Comparing ids checks which profiles are there and in what order; changes to their other fields
// would go unnoticed here.
QStringList profileIds(const QList<Profile>& profiles)
{
    QStringList out;
    for (const Profile& p : profiles) {
        out.append(p.id);
    }
    return out;
}

TEST(ProfilesRulesTest, ColumnsAreWholeStepsOf350AtLeastOne)
{
    // The steps are tested from both sides of their borders: 699 / 350 is still below 2 and gives
    // 1, 700 gives 2. Widths of 0 and -5 hold no whole step and are raised to 1.
    const std::pair<double, int> cases[] = {{0, 1}, {349, 1}, {350, 1}, {699, 1}, {700, 2}, {1049, 2}, {1050, 3},
        {-5, 1}};
    for (const auto& [width, columns] : cases) {
        EXPECT_EQ(ProfilesRules::columns(width), columns) << width;
    }
}

TEST(ProfilesRulesTest, ADroppedRowMovesAndADownwardMoveLandsOneEarlier)
{
    const QList<Profile> list{profile("a"), profile("b"), profile("c")};
    struct Case {
        const char* name;
        int from;
        int to;
        QStringList order;
    };
    // `to` names a gap in the list as it was before the move, so three rows have the gaps 0 to 3.
    // Moving a from 0 to 3 first takes it out, which shifts the gap to 2, and gives b, c, a. For b
    // at 1 the gaps 1 and 2 both mean staying put. An index outside the list returns it unchanged.
    const Case cases[] = {
        {"first below the last", 0, 3, QStringList{u"b"_s, u"c"_s, u"a"_s}},
        {"last to the top", 2, 0, QStringList{u"c"_s, u"a"_s, u"b"_s}},
        {"onto its own place", 1, 1, QStringList{u"a"_s, u"b"_s, u"c"_s}},
        {"just below itself", 1, 2, QStringList{u"a"_s, u"b"_s, u"c"_s}},
        {"middle to the end", 1, 3, QStringList{u"a"_s, u"c"_s, u"b"_s}},
        {"outside the list", 5, 0, QStringList{u"a"_s, u"b"_s, u"c"_s}},
        {"target past the end", 0, 4, QStringList{u"a"_s, u"b"_s, u"c"_s}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(profileIds(ProfilesRules::dropped(list, c.from, c.to)), c.order) << c.name;
    }
}

TEST(ProfilesRulesTest, SubscriptionInfoShowsUseOfTotalAndExpiry)
{
    // The caller supplies this text, so the expected strings do not depend on a loaded language.
    const QString infinite = QStringLiteral("forever");
    struct Case {
        const char* name;
        SubscriptionInfo info;
        std::optional<QString> date;
        std::optional<ProfilesRules::SubscriptionInfoView> view;
    };
    // The first two numbers are added and set against the third: 268435456 + 268435456 is
    // 536870912, half of 1073741824, hence 0.5 and 512 MB. In the last row 4096 of 2048 would be
    // 2; the bar stops at 1 but the text still tells the real 4 KB. A total of 0 gives no view at
    // all, and an expiry of 0 wins over a given date.
    const Case cases[] = {
        {"half of 1024 MB with a date", {268435456, 268435456, 1073741824, 1740787200}, QStringLiteral("2025-03-01"),
            ProfilesRules::SubscriptionInfoView{0.5, QStringLiteral("512 MB / 1024 MB · 2025-03-01")}},
        {"no total: nothing", {5, 5, 0, 1740787200}, QStringLiteral("2025-03-01"), std::nullopt},
        {"no expiry: the infinite text", {0, 2048, 4096, 0}, std::nullopt,
            ProfilesRules::SubscriptionInfoView{0.5, QStringLiteral("2 KB / 4 KB · forever")}},
        {"expiry 0 ignores a date", {0, 0, 2048, 0}, QStringLiteral("1970-01-01"),
            ProfilesRules::SubscriptionInfoView{0, QStringLiteral("0 B / 2 KB · forever")}},
        {"over the total: a full bar", {2048, 2048, 2048, 0}, std::nullopt,
            ProfilesRules::SubscriptionInfoView{1, QStringLiteral("4 KB / 2 KB · forever")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfilesRules::subscriptionInfoView(c.info, c.date, infinite), c.view) << c.name;
    }
}

TEST(ProfilesRulesTest, BackgroundHintNeedsARunningSilentSyncOfThisProfile)
{
    const Profile card = profile("p1", std::nullopt, "https://sub.example/a");
    // Sets just the four fields that the cases vary and leaves the rest of the state at its
    // defaults.
    const auto sync = [](SubscriptionUpdatePhase phase, bool silent, std::optional<QString> id,
                          std::optional<QString> url) {
        SubscriptionUpdateState s;
        s.phase = phase;
        s.silent = silent;
        s.profileId = std::move(id);
        s.subscribeUrl = std::move(url);
        return s;
    };
    using P = SubscriptionUpdatePhase;
    const QString same = QStringLiteral("https://sub.example/a");
    const QString other = QStringLiteral("https://sub.example/b");
    struct Case {
        const char* name;
        SubscriptionUpdateState state;
        bool hint;
    };
    // A matching id or a matching address is enough, as the second row shows with the id x. Phase
    // and silence are required on top: the idle, failed and interactive rows match the card in
    // both id and address and still give no hint.
    const Case cases[] = {
        {"downloading, silent, same id", sync(P::downloading, true, QStringLiteral("p1"), std::nullopt), true},
        {"applying, silent, same address", sync(P::applying, true, QStringLiteral("x"), same), true},
        {"interactive login", sync(P::downloading, false, QStringLiteral("p1"), same), false},
        {"idle", sync(P::idle, true, QStringLiteral("p1"), same), false},
        {"failed", sync(P::failed, true, QStringLiteral("p1"), same), false},
        {"another profile and address", sync(P::downloading, true, QStringLiteral("x"), other), false},
        {"no id, no address", sync(P::downloading, true, std::nullopt, std::nullopt), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProfilesRules::backgroundHint(card, c.state), c.hint) << c.name;
    }
    // A file profile's empty address never matches a sync without an address.
    EXPECT_FALSE(ProfilesRules::backgroundHint(profile("f"), sync(P::downloading, true, std::nullopt, QString())));
}

TEST(ProfilesRulesTest, SyncIsOfferedOnlyForProfilesWithAnAddress)
{
    using E = ProfilesRules::CardMenuEntry;
    // Whole lists are compared, so the order of the entries is fixed as well. The extra
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(ProfilesRules::cardMenu(profile("f")), (QList<E>{E::edit, E::exportFile, E::remove}));
    EXPECT_EQ(ProfilesRules::cardMenu(profile("u", std::nullopt, "https://a")),
        (QList<E>{E::edit, E::sync, E::exportFile, E::remove}));
}

TEST(ProfilesRulesTest, UpdateAllSkipsFilesAndReportsByNameOrId)
{
    // The second subscription has no label, so its failure line must fall back to the id.
    const QList<Profile> list{profile("f"), profile("a", QStringLiteral("A"), "https://a"),
        profile("b", std::nullopt, "https://b")};
    EXPECT_EQ(profileIds(ProfilesRules::updateAllTargets(list)), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(ProfilesRules::failureLine(list[1], QStringLiteral("down")), QStringLiteral("A: down \n"));
    EXPECT_EQ(ProfilesRules::failureLine(list[2], QStringLiteral("down")), QStringLiteral("b: down \n"));
}

}  // namespace
}  // namespace veskar
