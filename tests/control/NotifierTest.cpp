/*
 * Checks that writing through the notifiers of StateProviders changes the shared store and emits
 * the changed signal exactly as often as intended. A NotifierTest case gets a fresh StateFixture,
 * writes through p, then checks the write's return value, the count of a QSignalSpy, or the data
 * read back from the notifier and from f.state. A spy counts only what is emitted after it is
 * built, so set-up writes that must not count come before it. The two parameterised suites, for
 * labels and for widths, build their own fixture for each row.
 */
#include "support/StateFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veskar {
namespace {

class NotifierTest : public ::testing::Test {
protected:
    StateFixture f;
    // Refers into f, and members are initialised in declaration order, so f must stay declared
    // above it.
    StateProviders& p = *f.providers;
};

TEST_F(NotifierTest, RecordsCountAsChangedByIdentityNotByContent)
{
    QSignalSpy told(&p.appSetting, &Watchable::changed);
    // Taken before any write, so comparing it with a later snapshot shows whether the store
    // published a new configuration, independently of the signal.
    const auto before = f.state.configSnapshot();

    EXPECT_FALSE(p.appSetting.set(p.appSetting.value()));  // the held value itself
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(f.state.configSnapshot(), before);

    // Equal fields in another object: the notifier does not compare contents, so this counts as a
    // change and a caller that wants silence must not pass a copy.
    const AppSettingProps equalCopy = p.appSetting.value();
    EXPECT_TRUE(p.appSetting.set(equalCopy));
    EXPECT_EQ(told.count(), 1);
    EXPECT_NE(f.state.configSnapshot(), before);
}

TEST_F(NotifierTest, ListsCountAsChangedOnlyWhenBuiltAnew)
{
    // Set before the spy exists, so this change is not in the count.
    p.groups.set({StateFixture::group(QStringLiteral("G"), {QStringLiteral("a")})});
    QSignalSpy told(&p.groups, &Watchable::changed);

    // Copying a QList shares its data block, so this counts as the same list. The list in the last
    // write has equal items but storage of its own, and that is the one signal counted.
    const QList<Group> sameData = p.groups.value();
    EXPECT_FALSE(p.groups.set(sameData));
    EXPECT_TRUE(p.groups.set({StateFixture::group(QStringLiteral("G"), {QStringLiteral("a")})}));
    EXPECT_EQ(told.count(), 1);
}

TEST_F(NotifierTest, NumbersCompareByValueAndNullIsAValue)
{
    QSignalSpy told(&p.runTime, &Watchable::changed);
    EXPECT_TRUE(p.runTime.set(42));
    EXPECT_FALSE(p.runTime.set(42));
    EXPECT_EQ(told.count(), 1);
    EXPECT_TRUE(f.selectors->isStart.value());

    // Null after 42 is a change like any other. The isStart selector follows the run time: true
    // while a number is held, false once it is null.
    EXPECT_TRUE(p.runTime.set(std::nullopt));
    EXPECT_EQ(f.state.appState().runTime, std::nullopt);
    EXPECT_FALSE(f.selectors->isStart.value());
}

TEST_F(NotifierTest, TheStoreHoldsTheNewValueBeforeWatchersRun)
{
    std::optional<qint64> seen;
    // Reads the store, not the notifier, while the signal is being delivered. If the signal went
    // out before the store was written, seen would keep the earlier run time instead of 7.
    QObject::connect(&p.runTime, &Watchable::changed, [&] { seen = f.state.appState().runTime; });
    p.runTime.set(7);
    EXPECT_EQ(seen, 7);
}

TEST_F(NotifierTest, AWriteReplacesOnlyItsOwnField)
{
    const QList<Profile> profiles{StateFixture::profile(QStringLiteral("a"))};
    p.profiles.set(profiles);
    // A write to an unrelated field; the configuration it publishes must carry the profiles over.
    p.overrideDns.set(true);
    EXPECT_TRUE(f.state.config().profiles.constFirst().id == QStringLiteral("a"));
    // True only while both lists point at one data block, so it also shows that no deep copy was
    // made, which equal contents would not.
    EXPECT_TRUE(f.state.config().profiles.isSharedWith(profiles));
}

TEST_F(NotifierTest, BoundedListsPublishANewHandleOverTheSameItems)
{
    const FixedList<Traffic> before = p.traffics.value();
    QSignalSpy told(&p.traffics, &Watchable::changed);
    // The adds carry up = 0, 1 and so on to capacity + 1, two more than fit. Each add signals
    // once, even when it pushes an item out, so the signals outrun the size, which stops at the
    // capacity.
    for (int i = 0; i < AppState::kTrafficsCapacity + 2; ++i) {
        Traffic t;
        t.up = TrafficValue(i);
        p.traffics.add(t);
    }
    EXPECT_EQ(told.count(), AppState::kTrafficsCapacity + 2);
    EXPECT_FALSE(p.traffics.value() == before);
    EXPECT_EQ(p.traffics.value().size(), AppState::kTrafficsCapacity);
    EXPECT_EQ(p.traffics.value()[0].up.value(), 2);  // the two oldest were dropped

    // Emptying the whole list is one change, which takes the total from capacity + 2 to capacity +
    // 3.
    p.traffics.clear();
    EXPECT_TRUE(p.traffics.value().isEmpty());
    EXPECT_EQ(told.count(), AppState::kTrafficsCapacity + 3);
}

TEST_F(NotifierTest, LogsAddedBeforeAWatcherCameAreShown)
{
    p.logs.add(Log(LogLevel::info, QStringLiteral("first")));
    StateProviders later(f.state);  // a notifier built afresh reads the store
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(later.logs.value().size(), 1);
    EXPECT_EQ(later.logs.value()[0].payload(), QStringLiteral("first"));
}

TEST_F(NotifierTest, SetProviderReplacesOnlyListedProviders)
{
    ExternalProvider a;
    a.name = QStringLiteral("a");
    p.providers.set({a});
    QSignalSpy told(&p.providers, &Watchable::changed);
    // Shares its data with the held list, so the isSharedWith check fails if a new list was put
    // in, even one with equal contents.
    const QList<ExternalProvider> before = p.providers.value();

    ExternalProvider stranger;
    stranger.name = QStringLiteral("b");
    // No entry is named b, so nothing is added. This differs from setProfile, which appends an
    // unknown profile.
    p.providers.setProvider(stranger);
    p.providers.setProvider(std::nullopt);
    EXPECT_EQ(told.count(), 0);
    EXPECT_TRUE(p.providers.value().isSharedWith(before));

    // Keeps the name a, by which the entry is matched, and differs only in the vehicle type.
    ExternalProvider updated = a;
    updated.vehicleType = QStringLiteral("HTTP");
    p.providers.setProvider(updated);
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(p.providers.value().constFirst().vehicleType, QStringLiteral("HTTP"));
}

TEST_F(NotifierTest, SetDelayTellsOnlyRealChanges)
{
    QSignalSpy told(&p.delayDataSource, &Watchable::changed);
    const QString url = QStringLiteral("https://t.example/204");
    p.delayDataSource.setDelay(Delay{QStringLiteral("n"), url, std::nullopt});  // nothing stored, nothing given
    EXPECT_EQ(told.count(), 0);
    p.delayDataSource.setDelay(Delay{QStringLiteral("n"), url, 120});  // a new address gets its map
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(p.delayDataSource.value().value(url).value(QStringLiteral("n")), 120);
    p.delayDataSource.setDelay(Delay{QStringLiteral("n"), url, 120});  // the same value again
    EXPECT_EQ(told.count(), 1);
    // Negative results are not filtered out: -1 differs from the stored 120 and is one more
    // change.
    p.delayDataSource.setDelay(Delay{QStringLiteral("n"), url, -1});
    EXPECT_EQ(told.count(), 2);
}

TEST_F(NotifierTest, SetDelaysStoresAllResultsWithOneChange)
{
    QSignalSpy told(&p.delayDataSource, &Watchable::changed);
    const QString url = QStringLiteral("https://t.example/204");
    const QString other = QStringLiteral("https://u.example/204");
    p.delayDataSource.setDelays({});
    EXPECT_EQ(told.count(), 0);
    // Three results for two addresses give one signal, so watchers see the finished batch and not
    // its steps.
    p.delayDataSource.setDelays({Delay{QStringLiteral("a"), url, 0}, Delay{QStringLiteral("b"), url, 0},
        Delay{QStringLiteral("a"), other, 300}});
    EXPECT_EQ(told.count(), 1);
    // Holds the map of the first batch across the next writes, so the last check can tell a
    // detached copy from an edit of shared data.
    const AppState::DelayMap before = p.delayDataSource.value();
    EXPECT_EQ(before.value(url).value(QStringLiteral("b")), 0);
    EXPECT_EQ(before.value(other).value(QStringLiteral("a")), 300);

    // Results equal to the stored ones change nothing; a later result for the same node wins.
    p.delayDataSource.setDelays({Delay{QStringLiteral("a"), url, 0}, Delay{QStringLiteral("b"), url, 0}});
    EXPECT_EQ(told.count(), 1);
    // Node a comes twice, 90 and then 70, and ends at 70, while b goes from 0 to 120. All of it is
    // one signal, from 1 to 2.
    p.delayDataSource.setDelays({Delay{QStringLiteral("a"), url, 90}, Delay{QStringLiteral("b"), url, 120},
        Delay{QStringLiteral("a"), url, 70}});
    EXPECT_EQ(told.count(), 2);
    EXPECT_EQ(p.delayDataSource.value().value(url).value(QStringLiteral("a")), 70);
    EXPECT_EQ(p.delayDataSource.value().value(url).value(QStringLiteral("b")), 120);
    // The earlier value is left as it was for whoever still holds it.
    EXPECT_EQ(before.value(url).value(QStringLiteral("b")), 0);
}

TEST_F(NotifierTest, SetProfileAppendsNewAndReplacesKnownInPlace)
{
    p.profiles.setProfile(StateFixture::profile(QStringLiteral("a"), QStringLiteral("A")));
    p.profiles.setProfile(StateFixture::profile(QStringLiteral("b"), QStringLiteral("B")));
    // The id a is known, so entry 0 is overwritten: the size stays 2 and the order stays a, b.
    p.profiles.setProfile(StateFixture::profile(QStringLiteral("a"), QStringLiteral("A2")));
    const QList<Profile>& list = p.profiles.value();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].label, QStringLiteral("A2"));
    EXPECT_EQ(list[1].id, QStringLiteral("b"));
}

// One row: the labels already in use, the label a further profile offers (null for none), and the
// label it must end up with.
struct LabelCase {
    QStringList taken;  ///< labels of the other profiles
    std::optional<QString> label;
    std::optional<QString> stored;
};

class ProfileLabelTest : public ::testing::TestWithParam<LabelCase> { };

TEST_P(ProfileLabelTest, AClashingLabelIsCountedUpUntilUnique)
{
    StateFixture f;
    int n = 0;
    for (const QString& taken : GetParam().taken) {
        // These go through the same uniqueness rule under the ids 0, 1 and so on, so the taken
        // labels of a row must differ from each other to be stored as written.
        f.providers->profiles.setProfile(StateFixture::profile(QString::number(n++), taken));
    }
    f.providers->profiles.setProfile(StateFixture::profile(QStringLiteral("new"), GetParam().label));
    // The profile under test has a new id and is stored after the others, so it is the last one.
    EXPECT_EQ(f.providers->profiles.value().constLast().label, GetParam().stored);
}

// With Home and Home(1) taken, Home becomes Home(2), the first free number. A label that already
// ends in a bracketed number has that number raised instead of gaining a second suffix, also where
// the digits grow: Home(99) gives Home(100). A free label is stored unchanged.
INSTANTIATE_TEST_SUITE_P(Labels, ProfileLabelTest,
    ::testing::Values(LabelCase{{QStringLiteral("Home")}, QStringLiteral("Home"), QStringLiteral("Home(1)")},
        LabelCase{{QStringLiteral("Home"), QStringLiteral("Home(1)")}, QStringLiteral("Home"),
            QStringLiteral("Home(2)")},
        LabelCase{{QStringLiteral("Home(99)")}, QStringLiteral("Home(99)"), QStringLiteral("Home(100)")},
        LabelCase{{QStringLiteral("Home(100)")}, QStringLiteral("Home(100)"), QStringLiteral("Home(101)")},
        LabelCase{{QStringLiteral("Other")}, QStringLiteral("Home"), QStringLiteral("Home")},
        LabelCase{{}, std::nullopt, std::nullopt},
        // A profile without a label clashes by its id.
        LabelCase{{QStringLiteral("new")}, std::nullopt, QStringLiteral("new(1)")}));

// The uniqueness check has to leave out the profile with the same id. Otherwise the second save
// would clash with its own label and store Home(1).
TEST_F(NotifierTest, SavingAProfileUnderItsOwnLabelKeepsIt)
{
    p.profiles.setProfile(StateFixture::profile(QStringLiteral("a"), QStringLiteral("Home")));
    p.profiles.setProfile(StateFixture::profile(QStringLiteral("a"), QStringLiteral("Home")));
    EXPECT_EQ(p.profiles.value().constFirst().label, QStringLiteral("Home"));
}

TEST_F(NotifierTest, DeletingAnUnknownIdStillTellsWatchers)
{
    p.profiles.setProfile(StateFixture::profile(QStringLiteral("a")));
    QSignalSpy told(&p.profiles, &Watchable::changed);
    // No entry matches and the size stays 1, yet a signal goes out, so a watcher must not take it
    // as proof that a profile has gone.
    p.profiles.deleteProfileById(QStringLiteral("nobody"));
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(p.profiles.value().size(), 1);
    p.profiles.deleteProfileById(QStringLiteral("a"));
    EXPECT_TRUE(p.profiles.value().isEmpty());
}

// update() passes the current value to a function and stores what it returns. Null means leave it
// alone: the result is false and no signal is sent.
TEST_F(NotifierTest, UpdateStateWithNullKeepsTheValue)
{
    QSignalSpy told(&p.patchClashConfig, &Watchable::changed);
    EXPECT_FALSE(
        p.patchClashConfig.update([](const ClashConfig&) -> std::optional<ClashConfig> { return std::nullopt; }));
    EXPECT_EQ(told.count(), 0);
    EXPECT_TRUE(p.patchClashConfig.update([](const ClashConfig& c) -> std::optional<ClashConfig> {
        ClashConfig next = c;
        next.mode = Mode::global;
        return next;
    }));
    EXPECT_EQ(f.state.config().patchClashConfig.mode, Mode::global);
}

TEST_F(NotifierTest, LocalIpReachesTheStoreOnEveryAssignment)
{
    p.localIp.assign(QStringLiteral("10.0.0.2"));
    QSignalSpy told(&p.localIp, &Watchable::changed);
    // Giving back the held string returns false and sends no signal, while the store still has the
    // address from the first assignment.
    EXPECT_FALSE(p.localIp.assign(p.localIp.value()));
    EXPECT_EQ(told.count(), 0);
    EXPECT_EQ(f.state.appState().localIp, QStringLiteral("10.0.0.2"));
}

struct WidthCase {
    double width;
    ViewMode mode;
};

class ViewModeTest : public ::testing::TestWithParam<WidthCase> { };

TEST_P(ViewModeTest, WidthGivesLayoutClass)
{
    StateFixture f;
    f.providers->viewWidth.set(GetParam().width);
    EXPECT_EQ(f.providers->viewMode(), GetParam().mode);
    // The selector must agree with the notifier's own viewMode() for the same width.
    EXPECT_EQ(f.selectors->viewMode.value(), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P(Widths, ViewModeTest,
    ::testing::Values(WidthCase{600, ViewMode::mobile}, WidthCase{600.5, ViewMode::laptop},
        WidthCase{840, ViewMode::laptop}, WidthCase{841, ViewMode::desktop},
        WidthCase{std::numeric_limits<double>::quiet_NaN(), ViewMode::desktop}));

}  // namespace
}  // namespace veskar
