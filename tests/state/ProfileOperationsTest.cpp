/*
 * Runs the controller's profile operations (add, store, clear, delete) against the fixture's
 * state. Tasks are run to their end with `awaitTask` before the outcome is checked, in
 * `providers`, in the debouncer or on disk. The clearing tests lay down real files and links under
 * the folders `paths` names, since what they check shows only in the file system.
 */
#include "ControllerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Returns void because ASSERT_TRUE needs that; a failed open ends this helper alone, and the
// calling test goes on.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

struct ProfileOperationsTest : testing::Test, ControllerFixture { };

TEST_F(ProfileOperationsTest, TheFirstProfileAddedBecomesCurrent)
{
    awaitTask(controller.addProfile(profile(QStringLiteral("a"), QStringLiteral("A"))));
    awaitTask(controller.addProfile(profile(QStringLiteral("b"), QStringLiteral("B"))));
    EXPECT_EQ(providers->currentProfileId.value(), QStringLiteral("a"));
    ASSERT_EQ(providers->profiles.value().size(), 2);

    // Stored again under the same id: replaced in place, the label still unique.
    awaitTask(controller.addProfile(profile(QStringLiteral("b"), QStringLiteral("A"))));
    // Asserted rather than expected, because the next line indexes the second entry.
    ASSERT_EQ(providers->profiles.value().size(), 2);
    // "a" already holds the label "A", so "b" becomes "A(1)"; index 1 shows it kept its place.
    EXPECT_EQ(providers->profiles.value()[1].label, QStringLiteral("A(1)"));
}

TEST_F(ProfileOperationsTest, StoringTheCurrentProfileAppliesItAfterThePause)
{
    useProfile(QStringLiteral("p1"));
    providers->profiles.setProfile(profile(QStringLiteral("p2")));
    controller.setProfileAndAutoApply(profile(QStringLiteral("p2"), QStringLiteral("other")));
    // "p2" is stored but not current, so storing it again schedules nothing.
    EXPECT_FALSE(debouncer.isPending(DebounceTag::applyProfile));
    controller.setProfileAndAutoApply(profile(QStringLiteral("p1"), QStringLiteral("mine")));
    EXPECT_TRUE(debouncer.isPending(DebounceTag::applyProfile));
}

TEST_F(ProfileOperationsTest, ClearingAProfileRemovesItsFileAndProviders)
{
    const QString id = QStringLiteral("p1");
    touch(paths.getProfilePath(id));
    // A file below a subfolder, so the folder goes only if it is removed with all its contents.
    touch(paths.getProvidersPath(id) + QStringLiteral("/deep/rules.yaml"));
    touch(paths.getProfilePath(QStringLiteral("p2")));
    awaitTask(controller.clearEffect(id));
    EXPECT_FALSE(QFileInfo::exists(paths.getProfilePath(id)));
    EXPECT_FALSE(QFileInfo::exists(paths.getProvidersPath(id)));
    EXPECT_TRUE(QFileInfo::exists(paths.getProfilePath(QStringLiteral("p2"))));
    // Files already gone are no failure.
    awaitTask(controller.clearEffect(id));
}

TEST_F(ProfileOperationsTest, ClearingNeverReachesOutsideTheProfiles)
{
    const QString outside = dir.filePath(QStringLiteral("outside"));
    touch(outside + QStringLiteral("/keep.yaml"));
    const QString id = QStringLiteral("p1");
    // QFile::link creates no folders, so the links' parent has to exist first.
    QDir().mkpath(paths.profilesPath() + QStringLiteral("/providers"));
    // Links where the profile's file and folder would be: the links go, never what they lead to.
    ASSERT_TRUE(QFile::link(outside, paths.getProvidersPath(id)));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.yaml"), paths.getProfilePath(id)));
    awaitTask(controller.clearEffect(id));
    // Asks about the link itself: `exists` follows links and would also report false for one left
    // dangling.
    EXPECT_FALSE(QFileInfo(paths.getProvidersPath(id)).isSymLink());
    EXPECT_FALSE(QFileInfo(paths.getProfilePath(id)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.yaml")));

    // An id that is not a plain name deletes nothing.
    touch(paths.homeDirPath() + QStringLiteral("/core.pid"));
    // Taken as a path, "a/../../core" enters "a" and climbs twice, ending where "../core" does,
    // one level up.
    for (const char* bad : {"../core", "..", "a/../../core", ""}) {
        awaitTask(controller.clearEffect(QString::fromUtf8(bad)));
    }
    EXPECT_TRUE(QFileInfo::exists(paths.homeDirPath() + QStringLiteral("/core.pid")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.yaml")));
}

TEST_F(ProfileOperationsTest, DeletingAProfileThatIsNotCurrentKeepsTheCurrentOne)
{
    useProfile(QStringLiteral("p1"));
    providers->profiles.setProfile(profile(QStringLiteral("p2")));
    awaitTask(controller.deleteProfile(QStringLiteral("p2")));
    EXPECT_EQ(providers->currentProfileId.value(), QStringLiteral("p1"));
    EXPECT_EQ(providers->profiles.value().size(), 1);
}

}  // namespace
}  // namespace veskar
