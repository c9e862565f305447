/*
 * Checks adding, storing, clearing and deleting profiles through the application controller, with
 * fakes for the file dialogs, the home navigation and the web server. ProfileOperationsTest uses
 * the controller of ControllerFixture; ProfileAddTest builds a second one, adder, over the same
 * state and providers, with a picker and a page controller attached. An add from a file shows the
 * profiles page first and reads the file in after a 300 ms pause, so those tests start the task,
 * move the time on with advance() and only then wait for it. Results are read from the providers,
 * the disk and what the fakes recorded.
 */
#include "ControllerFixture.h"
#include "base/Picker.h"
#include "control/PageController.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeHomeNavigation.h"
#include "fakes/StubHttpServer.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "support/QrImage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace veskar {
namespace {

void touch(const QString& path)
{
    // Opening a file for writing does not create its folders, so they are made first.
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
    // Adding b must not move the current id, which was set when a was added.
    EXPECT_EQ(providers->currentProfileId.value(), QStringLiteral("a"));
    ASSERT_EQ(providers->profiles.value().size(), 2);

    // Stored again under the same id: replaced in place, the label still unique.
    awaitTask(controller.addProfile(profile(QStringLiteral("b"), QStringLiteral("A"))));
    ASSERT_EQ(providers->profiles.value().size(), 2);
    // Profile a holds the label A, so the same label offered for b is counted up.
    EXPECT_EQ(providers->profiles.value()[1].label, QStringLiteral("A(1)"));
}

// Only p1 is current, so storing p2 schedules nothing, while storing p1 leaves an applyProfile
// call waiting in the debouncer. The pause is not run out here; the test stops at the pending
// call.
TEST_F(ProfileOperationsTest, StoringTheCurrentProfileAppliesItAfterThePause)
{
    useProfile(QStringLiteral("p1"));
    providers->profiles.setProfile(profile(QStringLiteral("p2")));
    controller.setProfileAndAutoApply(profile(QStringLiteral("p2"), QStringLiteral("other")));
    EXPECT_FALSE(debouncer.isPending(DebounceTag::applyProfile));
    controller.setProfileAndAutoApply(profile(QStringLiteral("p1"), QStringLiteral("mine")));
    EXPECT_TRUE(debouncer.isPending(DebounceTag::applyProfile));
}

TEST_F(ProfileOperationsTest, ClearingAProfileRemovesItsFileAndProviders)
{
    const QString id = QStringLiteral("p1");
    touch(paths.getProfilePath(id));
    // A file two levels down, so the providers folder can only go if it is removed with all its
    // contents.
    touch(paths.getProvidersPath(id) + QStringLiteral("/deep/rules.yaml"));
    // A neighbour that must survive the clearing of p1.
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
    // A link can only be created in a folder that exists.
    QDir().mkpath(paths.profilesPath() + QStringLiteral("/providers"));
    // Links where the profile's file and folder would be: the links go, never what they lead to.
    ASSERT_TRUE(QFile::link(outside, paths.getProvidersPath(id)));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.yaml"), paths.getProfilePath(id)));
    awaitTask(controller.clearEffect(id));
    // exists() follows a link to its target, so it could not tell whether the link itself has
    // gone; isSymLink() looks at the link.
    EXPECT_FALSE(QFileInfo(paths.getProvidersPath(id)).isSymLink());
    EXPECT_FALSE(QFileInfo(paths.getProfilePath(id)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.yaml")));

    // An id that is not a plain name deletes nothing.
    touch(paths.homeDirPath() + QStringLiteral("/core.pid"));
    // Put into a path as they are, these would not name one profile's file: two climb out of the
    // profiles folder, one is the parent folder, and the empty one adds no name at all. The files
    // checked below must outlast all four.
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
    // Removes the entry of p2 but must leave the current id alone, which still names a stored
    // profile.
    awaitTask(controller.deleteProfile(QStringLiteral("p2")));
    EXPECT_EQ(providers->currentProfileId.value(), QStringLiteral("p1"));
    EXPECT_EQ(providers->profiles.value().size(), 1);
}

// Adding from a file or a QR code, and the page an add shows.

class ShownPages final : public PageController {
public:
    // Jumps and animated moves go into one list, so the tests check which page was shown and not
    // how it was reached.
    void jumpToPage(int index) override { shown.append(index); }
    void animateToPage(int index, std::chrono::milliseconds) override { shown.append(index); }
    QList<int> shown;
};

// Lists the entry for both layouts, so the page order does not depend on the width of the window.
NavigationItem everywhere(PageLabel label)
{
    NavigationItem item;
    item.label = label;
    item.modes = {NavigationItemMode::desktop, NavigationItemMode::mobile};
    return item;
}

// A function static, built once and kept until the program ends, because ControllerFixture is
// given its address. The profiles entry comes third, which is the index 2 the tests expect in
// pages.shown.
const FakeHomeNavigation& withProfilesPage()
{
    static const FakeHomeNavigation n = [] {
        FakeHomeNavigation f;
        f.withoutLogs = {everywhere(PageLabel::dashboard), everywhere(PageLabel::tools),
            everywhere(PageLabel::profiles)};
        // The same pages with and without logs, so that setting cannot shift the index.
        f.withLogs = f.withoutLogs;
        return f;
    }();
    return n;
}

struct ProfileAddTest : testing::Test, ControllerFixture {
    // The navigation goes to the base, which is built before the members. The call to services()
    // hands out the addresses of picker and pages, and the picker is built on files, so these
    // three must stay declared above adder. In that order adder is also destroyed before the
    // objects it points to.
    ProfileAddTest() : ControllerFixture(&withProfilesPage()), picker(files, dir.path()), adder(services(), {})
    {
        // The home page counts as shown by default; one case below turns this off.
        loading.mounted = true;
    }

    AppController::Services services()
    {
        // Filled by position, so the order must follow the members of AppController::Services. The
        // picker and the pages are set by name afterwards.
        AppController::Services s{&state, providers.get(), selectors.get(), &core, nullptr, &profileFiles, &debouncer,
            &status, &helper, &dialogs, &loading, &window, &desktop, &account, &paths};
        s.picker = &picker;
        s.pages = &pages;
        return s;
    }

    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed open is
        // recorded and the test goes on.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    FakeFileDialogs files;
    ShownPages pages;
    Picker picker;
    AppController adder;
};

TEST_F(ProfileAddTest, APickedFileBecomesAProfileNamedAfterItOnTheProfilesPage)
{
    files.file = writeFile(QStringLiteral("work.yaml"), "proxies: []\n");
    // The task runs as far as its pause before this call returns, so the page change can be
    // checked without moving the time.
    auto adding = adder.addProfileFormFile();
    EXPECT_EQ(dialogs.popsToFirstRoute, 1) << "what lay over the home page is closed";
    EXPECT_EQ(pages.shown, QList<int>{2});
    EXPECT_EQ(providers->currentPageLabel.value(), PageLabel::profiles);
    // 299 ms and then 1 ms meet the 300 ms pause exactly: a shorter pause would already have
    // filled the list here.
    advance(299ms);
    EXPECT_TRUE(providers->profiles.value().isEmpty()) << "read in only after the pause";
    advance(1ms);
    awaitTask(std::move(adding));
    ASSERT_EQ(providers->profiles.value().size(), 1);
    const Profile added = providers->profiles.value()[0];
    EXPECT_EQ(added.label, QStringLiteral("work.yaml"));
    EXPECT_TRUE(added.url.isEmpty());
    EXPECT_EQ(providers->currentProfileId.value(), added.id);
    // The picked file is copied under the new profile's id, byte for byte.
    QFile stored(paths.getProfilePath(added.id));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("proxies: []\n"));
    EXPECT_TRUE(dialogs.notices.isEmpty());
    EXPECT_TRUE(loading.dialogs.isEmpty());
}

TEST_F(ProfileAddTest, AFileTheCoreRejectsLeavesNoProfileAndNoFile)
{
    // Set before the add starts, so that the core refuses the file when it is checked.
    coreObjection = QStringLiteral("yaml: line 1: mapping values are not allowed");
    files.file = writeFile(QStringLiteral("broken.yaml"), "a: b: c\n");
    auto adding = adder.addProfileFormFile();
    advance(300ms);
    awaitTask(std::move(adding));
    EXPECT_TRUE(providers->profiles.value().isEmpty());
    // No current id may be left pointing at a profile that was not stored.
    EXPECT_FALSE(providers->currentProfileId.value().has_value());
    QDir profilesDir(paths.profilesPath());
    // The whole folder must be empty, so a leftover under a temporary name would be noticed too.
    EXPECT_TRUE(profilesDir.entryList(QDir::Files).isEmpty()) << profilesDir.entryList(QDir::Files).join(u',');
    ASSERT_EQ(loading.dialogs.size(), 1);
    // The core's own words have to reach the user.
    EXPECT_TRUE(loading.dialogs[0].contains(coreObjection)) << loading.dialogs[0];
}

TEST_F(ProfileAddTest, AFilePickThatGivesNothingAddsNothing)
{
    // The toast is compared word for word below, so the language is fixed first.
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    // Only the unreadable file raises a toast; a cancelled pick and an empty file end quietly
    // before the page changes. In the last row the file is good, so the profiles page has been
    // shown by the time the missing home page stops the add.
    const struct {
        const char* name;
        std::optional<QString> file;
        bool homeShown;
        bool toast;  // the read failure
        int pops;  // the profiles page is shown once a file with content was picked
    } cases[] = {
        {"cancelled", std::nullopt, true, false, 0},
        {"unreadable", dir.filePath(QStringLiteral("gone/none.yaml")), true, true, 0},
        {"empty", writeFile(QStringLiteral("empty.yaml"), {}), true, false, 0},
        {"home page not shown", writeFile(QStringLiteral("a.yaml"), "proxies: []\n"), false, false, 1},
    };
    for (const auto& c : cases) {
        files.file = c.file;
        loading.mounted = c.homeShown;
        // The cases share one fixture, so what the fakes recorded is reset for each.
        dialogs.notices.clear();
        dialogs.popsToFirstRoute = 0;
        auto adding = adder.addProfileFormFile();
        advance(300ms);
        awaitTask(std::move(adding));
        EXPECT_TRUE(providers->profiles.value().isEmpty()) << c.name;
        EXPECT_EQ(dialogs.popsToFirstRoute, c.pops) << c.name;
        ASSERT_EQ(dialogs.notices.size(), c.toast ? 1 : 0) << c.name;
        if (c.toast) {
            // The catalogue's text, naming the file.
            EXPECT_EQ(dialogs.notices[0], QStringLiteral("Could not read ") + *c.file) << c.name;
        }
    }
    // Not reset in the loop, so the zero covers all four cases.
    EXPECT_EQ(loading.runs, 0);
}

TEST_F(ProfileAddTest, AQrCodeAddsTheProfileItsAddressNames)
{
    // Answers any request with the same small configuration. It must stay alive until the profile
    // has arrived, since its own address goes into the code.
    StubHttpServer web([](const StubRequest&) {
        return StubReply{200, {{"Content-Type", "text/plain"}}, "proxies: []\n", StubReply::Mode::respond};
    });
    const QByteArray address = web.origin().toUtf8() + "/sub?token=1";
    files.image = dir.filePath(QStringLiteral("code.png"));
    ASSERT_TRUE(writeQrImage(*files.image, address));
    awaitTask(adder.addProfileFormQrCode());
    // The profile's arrival is waited for on its own, since the end of the task is not taken as
    // proof that the download is stored.
    ASSERT_TRUE(waitUntil([this] { return providers->profiles.value().size() == 1; }));
    // The address is kept whole, with its query part.
    EXPECT_EQ(providers->profiles.value()[0].url, QString::fromUtf8(address));
    EXPECT_EQ(pages.shown, QList<int>{2});
    EXPECT_TRUE(dialogs.notices.isEmpty());
}

TEST_F(ProfileAddTest, AnImageWithoutAProfileAddressIsAToast)
{
    QImage blank(64, 64, QImage::Format_Grayscale8);
    blank.fill(255);
    const QString blankPath = dir.filePath(QStringLiteral("blank.png"));
    ASSERT_TRUE(blank.save(blankPath));
    const QString plainPath = dir.filePath(QStringLiteral("plain.png"));
    // A readable code whose text has no scheme, so it does not count as an address.
    ASSERT_TRUE(writeQrImage(plainPath, "sub.example/plain"));
    // Taken from the catalogue, so the test does not depend on the wording.
    const QString invalid = appLocalizations().pleaseUploadValidQrcode();
    // Cancelling is no error and stays quiet. The other rows fail at different points, finding no
    // code, no address or no image, and give the same toast.
    const struct {
        const char* name;
        std::optional<QString> image;
        QStringList notices;
    } cases[] = {
        {"cancelled", std::nullopt, {}},
        {"no code", blankPath, {invalid}},
        {"a code that is no address", plainPath, {invalid}},
        {"no image", dir.filePath(QStringLiteral("none.png")), {invalid}},
    };
    for (const auto& c : cases) {
        files.image = c.image;
        dialogs.notices.clear();
        awaitTask(adder.addProfileFormQrCode());
        EXPECT_EQ(dialogs.notices, c.notices) << c.name;
        // Without an address there is nothing to add, so what lies over the home page stays open.
        EXPECT_EQ(dialogs.popsToFirstRoute, 0) << c.name;
    }
    EXPECT_TRUE(providers->profiles.value().isEmpty());
}

TEST_F(ProfileOperationsTest, WithoutAProfilesPageTheAddStaysOnTheCurrentPage)
{
    // This fixture uses the default navigation. toProfiles() has no profiles entry to go to there
    // and must leave the current label as it is, rather than name a page that cannot be shown.
    providers->currentPageLabel.set(PageLabel::tools);
    controller.toProfiles();
    EXPECT_EQ(providers->currentPageLabel.value(), PageLabel::tools);
}

}  // namespace
}  // namespace veskar
