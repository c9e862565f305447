/*
 * Exercises backup and restore of the application's configuration and profile files, through the
 * controller and directly on Backup. Tests based on BackupTest run the whole path: providers hold
 * the live configuration, the controller packs or restores it, and the checks look at the state,
 * the saved preferences and the home folder. Tests in the BackupRestore suite need just a
 * temporary home folder and call the reading, writing and refusal steps on their own. Both build
 * archives with zipOf, so they can hold entries a real backup would not, and compare folders
 * through snapshots from tree. A test that loads another language has to load English again at its
 * end, because the loaded language outlives the test.
 */
#include "control/Backup.h"
#include "ControllerFixture.h"

#include "base/ProgramModule.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"

#include <QBuffer>
#include <QDirIterator>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

// An entry's name goes into the archive exactly as given, with no cleaning, which lets the tests
// store names such as "../evil.yaml".
struct Entry {
    QString name;
    QByteArray bytes;
    // When set, bytes holds the path the link points to instead of file content.
    bool link = false;
};

/// A ZIP archive of exactly these entries, links marked as Unix symbolic links.
QByteArray zipOf(const QList<Entry>& entries)
{
    // The archive is built in memory, and the buffer is declared before the QuaZip that writes to
    // it so that it also outlives it.
    QBuffer buffer;
    QuaZip zip(&buffer);
    zip.setUtf8Enabled(true);
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_TRUE(zip.open(QuaZip::mdCreate));
    for (const Entry& e : entries) {
        QuaZipNewInfo info(e.name);
        if (e.link) {
            // The upper 16 bits of a ZIP entry's external attributes carry the Unix file mode.
            // Octal 0120777 is the symbolic link type 0120000 plus permissions 0777, so the field
            // becomes 0xA1FF0000.
            info.externalAttr = quint32(0120777) << 16;
        }
        QuaZipFile file(&zip);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly, info));
        file.write(e.bytes);
        // An archive has one entry open for writing at a time, so this one must be closed before
        // the next turn of the loop opens another.
        file.close();
    }
    // Closing writes the central directory, the index that readers start from. Taking the buffer's
    // data before this would give an archive that cannot be opened.
    zip.close();
    return buffer.data();
}

// Writes what toJson gives with nothing taken out, so a controller secret set in the configuration
// does reach the archive. The case of an older backup that held a secret depends on this.
QByteArray configJson(const Config& config)
{
    return QByteArray::fromStdString(config.toJson().dump());
}

/// Every file below the folder with its content, by path relative to it.
std::map<QString, QByteArray> tree(const QString& folder)
{
    std::map<QString, QByteArray> files;
    // Hidden and system entries are included so that stray files show up in a comparison. Folders
    // are not listed, so an empty folder leaves two trees equal and has to be checked by itself.
    // Without the FollowSymlinks flag the walk does not descend into linked folders.
    QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        // A link is recorded by a fixed marker and not by its target's content, so a link put in
        // place of a regular file changes the tree.
        files[QDir(folder).relativeFilePath(path)] = walk.fileInfo().isSymLink() ? QByteArray("link") : file.readAll();
    }
    return files;
}

// Creates the missing parent folders and replaces the content of a file that exists. It returns
// void because ASSERT_TRUE needs that; a failure there leaves this helper, not the test that
// called it.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

/// The home folder sits one level inside a folder of its own, so an entry that escapes the
/// home folder lands where the test can see it.
struct HomeFixture {
    // Creates the home folder but no "profiles" below it, so tests see whether the code under test
    // makes that folder itself.
    HomeFixture() { QDir().mkpath(home()); }
    QString home() const { return outer.filePath(QStringLiteral("home")); }
    QString profiles() const { return home() + QStringLiteral("/profiles"); }
    // Removes the folder with all its content when the fixture goes, so a fixture made inside a
    // loop gives each case a fresh disk.
    QTemporaryDir outer;
};

struct BackupTest : testing::Test, ControllerFixture {
    QString home() const { return paths.homeDirPath(); }

    // A backup's configuration that stands apart from a fresh state: autoLaunch is true where
    // AppSettingProps has false, and there is a hot key where the fixture has none. A test can
    // therefore tell whether the settings were taken over.
    Config restoredConfig()
    {
        Config c;
        c.profiles = {profile(QStringLiteral("100"), QStringLiteral("Work"))};
        c.currentProfileId = QStringLiteral("100");
        c.appSetting.autoLaunch = true;
        c.hotKeyActions = {HotKeyAction{HotAction::mode, 65, {}}};
        return c;
    }
};

TEST_F(BackupTest, RoundTripRestoresConfigurationProfileAndProviderFiles)
{
    writeFile(home() + u"/profiles/100.yaml"_s, "proxies: []\n");
    writeFile(home() + u"/profiles/providers/100/nodes.yaml"_s, "payload: []\n");
    writeFile(home() + u"/profiles/providers/100/rules.json"_s, "{\"rules\":[]}");
    // Lies in the home folder but outside "profiles", so it belongs neither in the backup nor to
    // what a restore replaces.
    writeFile(home() + u"/core.pid"_s, "4242");
    providers->profiles.setProfile(profile(QStringLiteral("100"), QStringLiteral("Work")));
    providers->currentProfileId.set(QStringLiteral("100"));
    providers->appSetting.update([](AppSettingProps a) -> std::optional<AppSettingProps> {
        a.autoLaunch = true;
        return a;
    });
    providers->appDAVSetting.set(DAV{u"https://dav.example"_s, u"me"_s, u"s3cret"_s, u"backup.zip"_s});
    // Taken once the state is fully set up and before the backup, as the reference for the
    // comparisons after the restore.
    const Config before = state.config();

    const QByteArray archive = awaitTask(controller.backupData());
    const auto packed = tree(home() + u"/profiles"_s);

    // Changed after the backup: files gone or edited, settings changed, a further profile.
    QDir(home() + u"/profiles/providers"_s).removeRecursively();
    writeFile(home() + u"/profiles/100.yaml"_s, "edited");
    providers->profiles.setProfile(profile(QStringLiteral("200"), QStringLiteral("Later")));
    providers->appSetting.set(AppSettingProps());

    awaitTask(controller.recoveryData(archive, RecoveryOption::all));

    // Comparing the whole trees checks both directions: the removed provider files are back, the
    // edited profile has its old content, and no additional file has appeared.
    EXPECT_EQ(tree(home() + u"/profiles"_s), packed);
    EXPECT_EQ(tree(home()).count(QStringLiteral("core.pid")), 1u);
    // Profiles are merged by a restore, not replaced: 100 comes from the backup, and 200, added
    // after the backup was made, survives.
    ASSERT_EQ(state.config().profiles.size(), 2);
    EXPECT_EQ(state.config().profiles[0], before.profiles[0]);
    EXPECT_EQ(state.config().profiles[1].id, QStringLiteral("200"));
    EXPECT_EQ(state.config().appSetting, before.appSetting);
    EXPECT_EQ(state.config().currentProfileId, before.currentProfileId);
    // The archive never holds the password; the one stored for the same server stays.
    EXPECT_FALSE(archive.contains("s3cret"));
    ASSERT_TRUE(state.config().dav);
    EXPECT_EQ(state.config().dav->password, QStringLiteral("s3cret"));
}

/// The archive's entry names in the archive's order.
QStringList entryNames(const QByteArray& archive)
{
    QBuffer buffer;
    buffer.setData(archive);
    QuaZip zip(&buffer);
    EXPECT_TRUE(zip.open(QuaZip::mdUnzip));
    QStringList names;
    // goToFirstFile returns false for an archive without entries, so the loop body does not run
    // and the list stays empty.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        names.append(zip.getCurrentFileName());
    }
    return names;
}

TEST_F(BackupTest, ArchiveHoldsTheConfigurationFirstThenTheProfilesFolderInNameOrder)
{
    // The files are created against their name order, 200 before 100 and the deeper file before
    // its neighbour, so the expected order cannot come from the order of creation.
    writeFile(home() + u"/profiles/200.yaml"_s, "b");
    writeFile(home() + u"/profiles/100.yaml"_s, "a");
    writeFile(home() + u"/profiles/providers/100/sub/deep.yaml"_s, "c");
    writeFile(home() + u"/profiles/providers/100/nodes.yaml"_s, "d");
    // The archive holds files and no folder entries, so this folder must not appear in the list
    // below.
    QDir().mkpath(home() + u"/profiles/providers/empty"_s);
    writeFile(home() + u"/core.pid"_s, "4242");

    const QByteArray archive = awaitTask(controller.backupData());

    EXPECT_EQ(entryNames(archive),
        (QStringList{u"config.json"_s, u"profiles/100.yaml"_s, u"profiles/200.yaml"_s,
            u"profiles/providers/100/nodes.yaml"_s, u"profiles/providers/100/sub/deep.yaml"_s}));
    // What the backup packs must pass the restore's own entry rules; a name refused here would be
    // lost when the user restores.
    EXPECT_TRUE(Backup::read(archive, Backup::Limits()).skipped.isEmpty());
}

TEST_F(BackupTest, WithoutAProfilesFolderTheBackupHoldsTheConfigurationAlone)
{
    // Confirms the starting point: if the fixture made this folder, the test would no longer cover
    // the case where it is absent.
    ASSERT_FALSE(QFileInfo::exists(home() + u"/profiles"_s));
    providers->appSetting.update([](AppSettingProps a) -> std::optional<AppSettingProps> {
        a.autoLaunch = true;
        return a;
    });

    const QByteArray archive = awaitTask(controller.backupData());

    EXPECT_EQ(entryNames(archive), QStringList{u"config.json"_s});
    EXPECT_TRUE(Backup::read(archive, Backup::Limits()).config.appSetting.autoLaunch);
}

// Covers a linked file and a linked folder. Both stand at names a profile or provider folder could
// have, so it is being a link that must keep them out and not the name.
TEST_F(BackupTest, LinksInTheProfilesFolderAreNotFollowedOutOfIt)
{
    QTemporaryDir outside;
    writeFile(outside.filePath(u"secret.txt"_s), "private");
    writeFile(outside.filePath(u"folder/inner.yaml"_s), "private");
    writeFile(home() + u"/profiles/100.yaml"_s, "a");
    // On disk this looks like the file of profile 200; packing its target would copy content from
    // outside the home folder into the backup.
    ASSERT_TRUE(QFile::link(outside.filePath(u"secret.txt"_s), home() + u"/profiles/200.yaml"_s));
    QDir().mkpath(home() + u"/profiles/providers"_s);
    ASSERT_TRUE(QFile::link(outside.filePath(u"folder"_s), home() + u"/profiles/providers/300"_s));

    const QByteArray archive = awaitTask(controller.backupData());

    EXPECT_EQ(entryNames(archive), (QStringList{u"config.json"_s, u"profiles/100.yaml"_s}));
    EXPECT_FALSE(archive.contains("private"));
}

TEST_F(BackupTest, AConfigurationBeyondAsciiIsStoredAsItsUtf8Bytes)
{
    // The label mixes two scripts outside ASCII and Latin-1, so a conversion through either on the
    // way into or out of the archive would change it.
    providers->profiles.setProfile(profile(QStringLiteral("100"), QStringLiteral("Работа 工作")));
    const QByteArray archive = awaitTask(controller.backupData());
    const Backup::Contents contents = Backup::read(archive, Backup::Limits());
    ASSERT_EQ(contents.config.profiles.size(), 1);
    EXPECT_EQ(contents.config.profiles[0].label, QStringLiteral("Работа 工作"));
}

// The current profile before a restore of profiles alone and the one expected after it; an empty
// optional means no profile is chosen.
struct OnlyProfilesCase {
    const char* name;
    std::optional<QString> currentBefore;
    std::optional<QString> currentAfter;
};

// BackupTest already derives from testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second testing::Test base.
struct RestoringOnlyProfiles : BackupTest, testing::WithParamInterface<OnlyProfilesCase> { };

TEST_P(RestoringOnlyProfiles, KeepsTheSettingsAndFillsOnlyAnEmptyCurrentProfile)
{
    providers->profiles.setProfile(profile(QStringLiteral("1"), QStringLiteral("Mine")));
    providers->currentProfileId.set(GetParam().currentBefore);
    const QByteArray archive = zipOf({{u"config.json"_s, configJson(restoredConfig())}});

    awaitTask(controller.recoveryData(archive, RecoveryOption::onlyProfiles));

    EXPECT_EQ(state.config().currentProfileId, GetParam().currentAfter);
    // The user's profile 1 and the backup's 100 stand side by side.
    EXPECT_EQ(state.config().profiles.size(), 2);
    // The backup has autoLaunch on and a hot key, so these two checks show that neither was taken
    // over.
    EXPECT_FALSE(state.config().appSetting.autoLaunch);
    EXPECT_TRUE(state.config().hotKeyActions.isEmpty());
}

// The third argument turns each case into part of its test's name, and GoogleTest accepts just
// letters, digits and underscores there, hence names without blanks.
INSTANTIATE_TEST_SUITE_P(Cases, RestoringOnlyProfiles,
    testing::Values(OnlyProfilesCase{"oneCurrentStays", QStringLiteral("1"), QStringLiteral("1")},
        OnlyProfilesCase{"noneCurrentTakesTheFirstRestored", std::nullopt, QStringLiteral("100")}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(BackupTest, RestoringOnlyProfilesOfABackupWithoutProfilesChoosesNone)
{
    // The backup still names 100 as its current profile although its profile list is now empty, so
    // the restore has an id with no profile behind it and must not take it.
    Config empty = restoredConfig();
    empty.profiles.clear();
    awaitTask(controller.recoveryData(zipOf({{u"config.json"_s, configJson(empty)}}), RecoveryOption::onlyProfiles));
    EXPECT_EQ(state.config().currentProfileId, std::nullopt);
}

// A restore is in the preference file when it ends (the application may end without its exit
// sequence), and it names the entries it left out.
TEST_F(BackupTest, ARestoreIsSavedAtOnceAndGivesTheSkippedEntries)
{
    const QByteArray clean = zipOf({{u"config.json"_s, configJson(restoredConfig())}});
    EXPECT_TRUE(awaitTask(controller.recoveryData(clean, RecoveryOption::all)).isEmpty());
    // Reads the saved preferences and not the state, since the state would look right even if
    // nothing had been stored.
    std::optional<Config> stored = awaitTask(preferences.getConfig());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->appSetting.autoLaunch, true);
    EXPECT_EQ(stored->currentProfileId, QStringLiteral("100"));

    // The second backup turns autoLaunch back off. Had it stayed on, the value saved by the first
    // restore would satisfy the last check even without a second save.
    Config second = restoredConfig();
    second.appSetting.autoLaunch = false;
    const QByteArray withHostile =
        zipOf({{u"config.json"_s, configJson(second)}, {u"core.pid"_s, "1"}, {u"profiles/100.yaml"_s, "good"}});
    // The archive has one entry that is refused and one that is fine. The returned list names the
    // refused one, and the restore itself still goes through and is saved.
    const QStringList skipped = awaitTask(controller.recoveryData(withHostile, RecoveryOption::all));
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_TRUE(skipped[0].contains(u"core.pid"_s)) << skipped[0].toStdString();
    stored = awaitTask(preferences.getConfig());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->appSetting.autoLaunch, false);
}

// A backup can carry the patch as an entry of its own, "clashConfig.json". Here "config.json"
// holds a default patch and the separate entry has port 17890, and the separate entry wins.
TEST_F(BackupTest, OlderPatchEntryReplacesThePatchOfTheConfiguration)
{
    ClashConfig patch;
    patch.mixedPort = 17890;
    const QByteArray archive = zipOf({{u"config.json"_s, configJson(restoredConfig())},
        {u"clashConfig.json"_s, QByteArray::fromStdString(patch.toJson().dump())}});
    awaitTask(controller.recoveryData(archive, RecoveryOption::all));
    EXPECT_EQ(state.config().patchClashConfig.mixedPort, 17890);
}

TEST_F(BackupTest, AFullRestoreToAnotherServerDoesNotCarryThePasswordOver)
{
    providers->appDAVSetting.set(DAV{u"https://dav.example"_s, u"me"_s, u"s3cret"_s, u"backup.zip"_s});
    // Agrees to the move to the other account; without a yes the old account would stay and the
    // password check would prove nothing.
    dialogs.answer = true;
    Config other = restoredConfig();
    other.dav = DAV{u"https://elsewhere.example"_s, u"me"_s, {}, u"backup.zip"_s};
    awaitTask(controller.recoveryData(zipOf({{u"config.json"_s, configJson(other)}}), RecoveryOption::all));
    ASSERT_TRUE(state.config().dav);
    EXPECT_EQ(state.config().dav->uri, QStringLiteral("https://elsewhere.example"));
    // The stored password belongs to the old server. After the move it must be empty, so that it
    // is not sent to the new address.
    EXPECT_TRUE(state.config().dav->password.isEmpty());
}

// One restore with the account bound before it, the account in the backup, the reply to the
// question and the account expected afterwards.
struct DavAccountCase {
    const char* name;
    std::optional<DAV> current;
    DAV restored;
    RecoveryOption option;
    /// The answer to the question, when one is asked; none: dismissed.
    std::optional<bool> answer;
    // Whether the question is expected at all; the cases without it also show that the prepared
    // answer has no effect.
    bool asked;
    /// The account after the restore.
    std::optional<DAV> after;
};

// A restore that would move the WebDAV account to another server or user asks first, naming the
// new address: the next backup would go there. Only a yes takes it; the rest of the backup is
// restored either way.
TEST_F(BackupTest, ARestoreAsksBeforeItMovesTheWebDAVAccount)
{
    const DAV mine{u"https://dav.example/remote"_s, u"me"_s, u"s3cret"_s, u"backup.zip"_s};
    const DAV evil{u"http://127.0.0.1:9/evil"_s, u"attacker"_s, {}, u"backup.zip"_s};
    const DAV otherUser{mine.uri, u"attacker"_s, {}, u"backup.zip"_s};
    // Differs from the user's account in the case of the host name, a trailing slash and the file
    // name, and still counts as the same account. No question is asked; the backup's spelling and
    // file name are taken and the user's password stays.
    const DAV sameAccount{u"https://DAV.example/remote/"_s, u"me"_s, {}, u"other.zip"_s};
    const DavAccountCase cases[] = {
        {"another server, no", mine, evil, RecoveryOption::all, false, true, mine},
        {"another server, dismissed", mine, evil, RecoveryOption::all, std::nullopt, true, mine},
        {"another server, yes", mine, evil, RecoveryOption::all, true, true, evil},
        {"another user, no", mine, otherUser, RecoveryOption::all, false, true, mine},
        {"another user, yes", mine, otherUser, RecoveryOption::all, true, true, otherUser},
        {"none bound, no", std::nullopt, evil, RecoveryOption::all, false, true, std::nullopt},
        {"none bound, yes", std::nullopt, evil, RecoveryOption::all, true, true, evil},
        {"the same account", mine, sameAccount, RecoveryOption::all, std::nullopt, false,
            DAV{sameAccount.uri, mine.user, mine.password, sameAccount.fileName}},
        {"only the profiles", mine, evil, RecoveryOption::onlyProfiles, true, false, mine},
    };
    for (const DavAccountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the account, the settings and the recorded messages are
        // put back first. Otherwise autoLaunch from an earlier restore or an old question would
        // count towards this case.
        providers->appDAVSetting.set(c.current);
        providers->appSetting.set(AppSettingProps());
        dialogs.messages.clear();
        dialogs.answer = c.answer;
        Config backedUp = restoredConfig();
        backedUp.dav = c.restored;

        awaitTask(controller.recoveryData(zipOf({{u"config.json"_s, configJson(backedUp)}}), c.option));

        // Has to be an ASSERT, because the checks below index the first message, which does not
        // exist when no question came up.
        ASSERT_EQ(dialogs.messages.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_TRUE(dialogs.messages[0].contains(c.restored.uri)) << dialogs.messages[0].toStdString();
            EXPECT_TRUE(dialogs.messages[0].contains(c.restored.user)) << dialogs.messages[0].toStdString();
            EXPECT_TRUE(dialogs.cancelables.last());
        }
        // Equality covers the password too: the user's own is kept when the answer is no, and the
        // new account has an empty one.
        EXPECT_EQ(state.config().dav, c.after);
        // A refused account does not hold back the other settings. For example, "another server,
        // no" leaves the account alone but still turns autoLaunch on.
        EXPECT_EQ(state.config().appSetting.autoLaunch, c.option == RecoveryOption::all);
        const std::optional<Config> stored = awaitTask(preferences.getConfig());
        ASSERT_TRUE(stored);
        // The saved preferences must agree with the state on whether there is an account, and
        // below on its address and user.
        EXPECT_EQ(stored->dav.has_value(), c.after.has_value());
        if (stored->dav && c.after) {
            EXPECT_EQ(stored->dav->uri, c.after->uri);
            EXPECT_EQ(stored->dav->user, c.after->user);
        }
    }
}

/// A configuration unlike the defaults in every part, the user's own (`mine`) or a backup's, each
/// part different between the two: a part reset to its default or taken from the other shows.
Config everyPartSet(bool mine)
{
    Config c;
    c.profiles = {StateFixture::profile(mine ? u"1"_s : u"100"_s, mine ? u"Mine"_s : u"Theirs"_s)};
    c.currentProfileId = c.profiles.first().id;
    // These two flags run in opposite directions: the user's configuration has true and false, the
    // backup's false and true, so mixing up the two configurations changes both.
    c.appSetting.autoLaunch = mine;
    c.appSetting.minimizeOnExit = !mine;
    c.hotKeyActions = {HotKeyAction{mine ? HotAction::mode : HotAction::view, mine ? 65 : 66, {}}};
    c.overrideDns = true;
    c.dav = DAV{mine ? u"https://mine.example"_s : u"https://theirs.example"_s, u"me"_s, {}, u"backup.zip"_s};
    c.networkProps.systemProxy = false;
    c.networkProps.bypassDomain = {mine ? u"mine.example"_s : u"theirs.example"_s};
    c.vpnProps.enable = false;
    c.vpnProps.ipv6 = !mine;
    c.themeProps.primaryColor = mine ? 0xff112233u : 0xff445566u;
    c.themeProps.themeMode = mine ? ThemeMode::dark : ThemeMode::light;
    c.proxiesStyle.type = ProxiesType::list;
    c.proxiesStyle.sortType = mine ? ProxiesSortType::delay : ProxiesSortType::name;
    c.windowProps.width = mine ? 1000 : 1100;
    c.patchClashConfig.mixedPort = mine ? 17890 : 27890;
    return c;
}

// A part of the configuration, by its key in "config.json", that the backup leaves out or spoils.
struct LackingPart {
    const char* name;
    const char* key;
    /// What "config.json" holds under the key; none: the key is not there at all.
    std::optional<OrderedJson> value;
};

struct RestoringWhatTheBackupLacks : BackupTest, testing::WithParamInterface<LackingPart> { };

// A backup lacking a part (or holding it as null, or naming a current profile that is not
// there, some entries skipped beside it) restores every other part and leaves that one as the
// user had it: nothing is emptied for want of a value.
TEST_P(RestoringWhatTheBackupLacks, KeepsTheUsersValueOfThatPart)
{
    const LackingPart& c = GetParam();
    const Config mine = everyPartSet(true);
    // Puts the user's configuration into the providers directly, without an archive. The ASSERT
    // after it makes sure that this took effect, as the comparisons at the end would mean nothing
    // otherwise.
    Backup::recover(*providers, mine, RecoveryOption::all);
    ASSERT_EQ(state.config().toJson()[c.key], mine.toJson()[c.key]);

    const Config theirs = everyPartSet(false);
    OrderedJson json = theirs.toJson();
    // An empty optional and a JSON null are different cases: "noDav" removes the key, while
    // "nullDav" keeps the key with null under it. The outcome must be the same.
    if (c.value) {
        json[c.key] = *c.value;
    } else {
        json.erase(c.key);
    }
    // "core.pid" and the path with ".." are the two entries expected to be skipped; the file of
    // profile 100 is accepted. Skipping entries must not change how an incomplete configuration is
    // filled up.
    const QByteArray archive = zipOf({{u"config.json"_s, QByteArray::fromStdString(json.dump())}, {u"core.pid"_s, "1"},
        {u"profiles/../escape.yaml"_s, "x"}, {u"profiles/100.yaml"_s, "theirs"}});
    // The backup's account is another server's: taken when the user says so.
    dialogs.answer = true;
    const QStringList skipped = awaitTask(controller.recoveryData(archive, RecoveryOption::all));
    EXPECT_EQ(skipped.size(), 2);

    const OrderedJson after = state.config().toJson();
    EXPECT_EQ(after[c.key], mine.toJson()[c.key]);
    for (const char* other : {"appSetting", "hotKeyActions", "overrideDns", "dav", "networkProps", "vpnProps",
             "themeProps", "proxiesStyle", "windowProps", "patchClashConfig", "currentProfileId"}) {
        // One side is a string_view so that the text is compared. Two plain char pointers would be
        // compared by address.
        if (std::string_view(other) != c.key) {
            EXPECT_EQ(after[other], theirs.toJson()[other]) << other;
        }
    }
    // The user's profile 1 and the backup's 100, whichever part was missing.
    EXPECT_EQ(state.config().profiles.size(), 2);
}

// Two of the cases hold a current profile that cannot be used: "300" looks like an id but has no
// profile, and "../core" contains path characters. In both the user's own choice stays.
INSTANTIATE_TEST_SUITE_P(Cases, RestoringWhatTheBackupLacks,
    testing::Values(LackingPart{"noAppSetting", "appSetting", std::nullopt},
        LackingPart{"noHotKeys", "hotKeyActions", std::nullopt},
        LackingPart{"noCurrentProfile", "currentProfileId", std::nullopt},
        LackingPart{"nullCurrentProfile", "currentProfileId", OrderedJson(nullptr)},
        LackingPart{"currentProfileNotThere", "currentProfileId", OrderedJson("300")},
        LackingPart{"currentProfileNotAName", "currentProfileId", OrderedJson("../core")},
        LackingPart{"noOverrideDns", "overrideDns", std::nullopt}, LackingPart{"noDav", "dav", std::nullopt},
        LackingPart{"nullDav", "dav", OrderedJson(nullptr)}, LackingPart{"noNetwork", "networkProps", std::nullopt},
        LackingPart{"noVpn", "vpnProps", std::nullopt}, LackingPart{"noTheme", "themeProps", std::nullopt},
        LackingPart{"noProxiesStyle", "proxiesStyle", std::nullopt},
        LackingPart{"noWindow", "windowProps", std::nullopt}, LackingPart{"noPatch", "patchClashConfig", std::nullopt}),
    [](const auto& c) { return std::string(c.param.name); });

// A patch with the external controller open and the given secret, which may be empty as in a
// backup that leaves it out.
ClashConfig controllerOpen(const QString& secret)
{
    ClashConfig patch;
    patch.externalController = ExternalControllerStatus::open;
    patch.secret = secret;
    return patch;
}

TEST_F(BackupTest, TheControllerSecretStaysOutOfTheBackupAndTheInUseOneStays)
{
    const QString secret = u"0123456789abcdef0123456789abcdef"_s;
    providers->patchClashConfig.set(controllerOpen(secret));

    const QByteArray archive = awaitTask(controller.backupData());

    const Backup::Contents read = Backup::read(archive, Backup::Limits());
    EXPECT_TRUE(read.config.patchClashConfig.secret.isEmpty());
    EXPECT_EQ(read.config.patchClashConfig.externalController, ExternalControllerStatus::open);
    EXPECT_FALSE(archive.contains(secret.toLatin1()));
    // The secret is taken out of the copy that is packed; the live configuration must keep it, or
    // making a backup would change the running controller's access.
    EXPECT_EQ(state.config().patchClashConfig.secret, secret);
}

TEST_F(BackupTest, ARestoredOpenControllerGetsASecret)
{
    // The secret is checked by a function and not by a value, because a newly made one cannot be
    // known in advance.
    struct Case {
        const char* name;
        ClashConfig here;
        ClashConfig restored;
        std::function<bool(const QString&)> secretIs;
    };
    const QString mine = u"feedfeedfeedfeedfeedfeedfeedfeed"_s;
    const QString older = u"00000000111111112222222233333333"_s;
    // Accepts 32 lower-case hexadecimal digits that differ from both fixed secrets, so neither of
    // those can pass as a new one.
    const auto fresh = [&](const QString& s) {
        return s.size() == 32 && s != mine && s != older &&
            std::all_of(s.begin(), s.end(), [](QChar c) { return QStringLiteral("0123456789abcdef").contains(c); });
    };
    const Case cases[] = {
        {"none here: a fresh one", ClashConfig(), controllerOpen({}), fresh},
        {"in use here: kept", controllerOpen(mine), controllerOpen({}),
            [&](const QString& s) {
                return s == mine;
            }},
        {"an older backup that held one", ClashConfig(), controllerOpen(older),
            [&](const QString& s) {
                return s == older;
            }},
        {"restored closed: none", controllerOpen(mine), ClashConfig(),
            [](const QString& s) {
                return s.isEmpty();
            }},
    };
    for (const Case& c : cases) {
        // Replaces the patch left by the case before, so that a secret from there is not mistaken
        // for one in use here.
        providers->patchClashConfig.set(c.here);
        Config backedUp = restoredConfig();
        backedUp.patchClashConfig = c.restored;
        awaitTask(controller.recoveryData(zipOf({{u"config.json"_s, configJson(backedUp)}}), RecoveryOption::all));
        const ClashConfig now = state.config().patchClashConfig;
        EXPECT_EQ(now.externalController, c.restored.externalController) << c.name;
        EXPECT_TRUE(c.secretIs(now.secret)) << c.name << ": " << now.secret.toStdString();
    }
}

/// The archive with the size the central directory declares for `name` one byte smaller than
/// what the entry holds.
QByteArray understated(QByteArray archive, const QByteArray& name)
{
    const QByteArray central("PK\x01\x02", 4);
    // Walks the central directory records by their signature and steps four bytes past each match.
    // The entries' local headers have another signature and stay as they are, so just the declared
    // size in the index changes.
    for (qsizetype at = archive.indexOf(central); at >= 0; at = archive.indexOf(central, at + 4)) {
        // The name follows the fixed 46 bytes of the record; its length is at offset 28.
        const auto nameLength = quint16(quint8(archive[at + 28]) | quint8(archive[at + 29]) << 8);
        // The name is compared at its full declared length, 17 bytes for "profiles/100.yaml", so a
        // longer name that merely begins the same way is passed over.
        if (archive.mid(at + 46, nameLength) != name) {
            continue;
        }
        quint32 size = 0;
        // ZIP numbers are little-endian, so reading starts at the highest byte, offset 27, and
        // ends at 24. For "proxies: []\n" the four bytes give 12, which becomes 11.
        for (int i = 3; i >= 0; --i) {
            size = size << 8 | quint8(archive[at + 24 + i]);
        }
        --size;
        for (int i = 0; i < 4; ++i) {
            // Stores the lowest byte first, so 11 is written as 0B 00 00 00.
            archive[at + 24 + i] = char(size >> (8 * i) & 0xFF);
        }
    }
    return archive;
}

struct BadArchive {
    const char* what;
    QByteArray bytes;
    // Text that must occur in the exception's message. An empty string matches whatever the
    // message says, so those cases check just that the restore fails.
    const char* failure;
};

TEST_F(BackupTest, ABadArchiveFailsAndChangesNothing)
{
    const QByteArray profileEntry = "proxies: []\n";
    // Apart from the one that is no archive, the cases also hold a well-formed profile 100. A
    // restore that wrote files before it had checked everything would overwrite the user's file of
    // the same name.
    const BadArchive cases[] = {
        {"no configuration", zipOf({{u"profiles/100.yaml"_s, profileEntry}}), "invalid backup file"},
        {"configuration only under another folder",
            zipOf({{u"x/config.json"_s, configJson(restoredConfig())}, {u"profiles/100.yaml"_s, profileEntry}}),
            "invalid backup file"},
        {"not an archive", QByteArray("PK\x03\x04 not really"), "not a ZIP archive"},
        {"a profile larger than it declares",
            understated(
                zipOf({{u"config.json"_s, configJson(restoredConfig())}, {u"profiles/100.yaml"_s, profileEntry}}),
                "profiles/100.yaml"),
            "profiles/100.yaml in the backup is"},
        {"configuration not UTF-8",
            zipOf({{u"config.json"_s, "{\"x\":\"\xff\"}"}, {u"profiles/100.yaml"_s, profileEntry}}), "not valid UTF-8"},
        {"configuration not JSON", zipOf({{u"config.json"_s, "{"}, {u"profiles/100.yaml"_s, profileEntry}}), ""},
        {"older patch not JSON",
            zipOf({{u"config.json"_s, configJson(restoredConfig())}, {u"clashConfig.json"_s, "["},
                {u"profiles/100.yaml"_s, profileEntry}}),
            ""},
    };
    writeFile(home() + u"/profiles/100.yaml"_s, "mine");
    providers->profiles.setProfile(profile(QStringLiteral("1"), QStringLiteral("Mine")));
    const Config before = state.config();
    const auto files = tree(home());
    for (const BadArchive& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            awaitTask(controller.recoveryData(c.bytes, RecoveryOption::all));
            // Reached when no exception came. ADD_FAILURE records the failure and goes on, so the
            // comparisons below still show what was changed.
            ADD_FAILURE() << "restored";
        } catch (const std::exception& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.failure))) << e.what();
        }
        // Checked after each case against one snapshot taken before the loop, so a refused restore
        // must leave both the files and the configuration untouched.
        EXPECT_EQ(tree(home()), files);
        EXPECT_EQ(state.config(), before);
    }
}

struct Hostile {
    const char* what;
    Entry entry;
};

TEST(BackupRestore, HostileEntriesAreSkippedAndNothingOutsideTheProfilesChanges)
{
    // The cases cover paths leading out of the folder, absolute and drive paths, backslashes,
    // links, files of the application itself, and names that fit neither a profile nor a provider
    // file.
    const Hostile cases[] = {
        {"traversal", {u"../evil.yaml"_s, "x"}},
        {"traversal through the profiles", {u"profiles/../../evil.yaml"_s, "x"}},
        {"traversal inside the profiles", {u"profiles/providers/100/../../../core.pid"_s, "x"}},
        {"absolute", {u"/tmp/veskar-backup-evil.yaml"_s, "x"}},
        {"drive letter", {u"C:/evil.yaml"_s, "x"}},
        {"drive-relative", {u"C:evil.yaml"_s, "x"}},
        {"backslash", {u"profiles\\..\\..\\evil.yaml"_s, "x"}},
        {"backslash inside the profiles", {u"profiles\\100.yaml"_s, "x"}},
        {"symbolic link", {u"profiles/200.yaml"_s, "../../evil.yaml", true}},
        {"symbolic link folder", {u"profiles/providers/200"_s, "../../..", true}},
        {"core process file", {u"core.pid"_s, "1"}},
        {"geo data", {u"GeoIP.dat"_s, "x"}},
        {"lock file", {u"Veskar.lock"_s, "x"}},
        {"other json at the top", {u"settings.json"_s, "{}"}},
        {"profile id with a blank", {u"profiles/a b.yaml"_s, "x"}},
        {"profile id with a dot", {u"profiles/a.b.yaml"_s, "x"}},
        {"provider id not plain", {u"profiles/providers/a;b/p.yaml"_s, "x"}},
        {"provider id is dots", {u"profiles/providers/../x.yaml"_s, "x"}},
        {"provider file without a profile folder", {u"profiles/providers/p.yaml"_s, "x"}},
        {"empty path part", {u"profiles//100.yaml"_s, "x"}},
        {"dot path part", {u"profiles/./100.yaml"_s, "x"}},
        {"other file in the profiles", {u"profiles/notes.txt"_s, "x"}},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        HomeFixture f;
        writeFile(f.outer.filePath(u"keep.txt"_s), "outer");
        writeFile(f.home() + u"/core.pid"_s, "4242");
        // Taken before the restore and from the outer folder, so it includes the file beside the
        // home folder and "core.pid" inside it, two likely places for an escaping entry to land.
        const auto outside = tree(f.outer.path());
        // The case's entry stands before the two good ones, which shows that reading carries on
        // after a skipped entry.
        const QByteArray archive = zipOf({{u"config.json"_s, configJson(Config())}, c.entry,
            {u"profiles/100.yaml"_s, "good"}, {u"profiles/providers/100/set.json"_s, "{}"}});

        const Backup::Contents contents = Backup::read(archive, Backup::Limits());
        Backup::writeFiles(f.home(), contents.files);

        ASSERT_EQ(contents.skipped.size(), 1);
        EXPECT_TRUE(contents.skipped[0].contains(c.entry.name)) << contents.skipped[0].toStdString();
        auto after = tree(f.outer.path());
        EXPECT_EQ(after[u"home/profiles/100.yaml"_s], "good");
        EXPECT_EQ(after[u"home/profiles/providers/100/set.json"_s], "{}");
        // Takes the restored profile files out of the new snapshot; what remains must equal the
        // old one exactly, with no file added, changed or lost.
        std::erase_if(after, [](const auto& e) { return e.first.startsWith(QLatin1String("home/profiles/")); });
        EXPECT_EQ(after, outside);
        // Covers what the removal above hides: an entry that slipped in below "profiles" would
        // make the count three.
        EXPECT_EQ(tree(f.profiles()).size(), 2u);
        // An absolute entry would land outside the temporary folder, where the snapshots do not
        // reach, so its path is checked separately.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/veskar-backup-evil.yaml")));
    }
}

TEST(BackupRestore, AFolderThatIsALinkOutOfTheProfilesIsNotWrittenThrough)
{
    HomeFixture f;
    QDir().mkpath(f.outer.filePath(u"elsewhere"_s));
    QDir().mkpath(f.profiles() + u"/providers"_s);
    ASSERT_TRUE(QFile::link(f.outer.filePath(u"elsewhere"_s), f.profiles() + u"/providers/100"_s));
    // The name itself is acceptable. The trouble is on the disk, where the provider folder of 100
    // is a link, so the write step has to notice it; checking names while reading the archive
    // cannot.
    const QList<Backup::File> files{{u"profiles/providers/100/p.yaml"_s, "x"}};
    EXPECT_THROW(Backup::writeFiles(f.home(), files), std::runtime_error);
    EXPECT_TRUE(tree(f.outer.filePath(u"elsewhere"_s)).empty());
}

struct Oversized {
    const char* what;
    Backup::Limits limits;
};

TEST(BackupRestore, AnArchiveBeyondTheLimitsIsRefusedWholeBeforeAnythingIsWritten)
{
    // Zeros pack small and unpack large, as an archive made to fill the disk does.
    const QByteArray zeros(3 << 20, '\0');
    const QByteArray archive = zipOf({{u"config.json"_s, configJson(Config())}, {u"profiles/100.yaml"_s, "good"},
        {u"profiles/providers/100/a.yaml"_s, zeros}, {u"profiles/providers/100/b.yaml"_s, zeros}});
    // The archive is far smaller than the 6 MiB it unpacks to, so the refusals below cannot come
    // from its packed size.
    ASSERT_LT(archive.size(), 100'000);
    // Each case breaks one limit, given as entries, bytes per entry and bytes in total. "total":
    // two files of 3 MiB pass the 4 MiB per entry but make over 5 MiB. "one entry": 3 MiB exceeds
    // 2 MiB. "entries": the archive has four and three are allowed.
    const Oversized cases[] = {
        {"total", {10'000, qint64(4) << 20, qint64(5) << 20}},
        {"one entry", {10'000, qint64(2) << 20, qint64(256) << 20}},
        {"entries", {3, qint64(64) << 20, qint64(256) << 20}},
    };
    for (const Oversized& c : cases) {
        SCOPED_TRACE(c.what);
        HomeFixture f;
        EXPECT_THROW(Backup::read(archive, c.limits), std::runtime_error);
        // The same limits must hold on the combined read-and-write path, and since the home folder
        // starts empty, a file found afterwards would have been written too early.
        EXPECT_THROW(Backup::restoreNow(f.home(), archive, c.limits), std::runtime_error);
        EXPECT_TRUE(tree(f.outer.path()).empty());
    }
    // The counterpart: with the default limits the same archive is accepted, giving profile 100
    // and the two large provider files.
    HomeFixture f;
    const Backup::Contents within = Backup::read(archive, Backup::Limits());
    Backup::writeFiles(f.home(), within.files);
    EXPECT_EQ(tree(f.profiles()).size(), 3u);
}

TEST(BackupRestore, AFileThatCannotBeWrittenReplacesNoOther)
{
    HomeFixture f;
    writeFile(f.profiles() + u"/100.yaml"_s, "mine");
    // A folder stands where the second file would go.
    QDir().mkpath(f.profiles() + u"/200.yaml"_s);
    // The file that can be written comes first. Writing straight to the final places one by one
    // would already have replaced it when the second fails.
    const QList<Backup::File> files{{u"profiles/100.yaml"_s, "restored"}, {u"profiles/200.yaml"_s, "x"}};
    EXPECT_THROW(Backup::writeFiles(f.home(), files), std::runtime_error);
    // The folder named "200.yaml" does not appear because tree lists files alone.
    EXPECT_EQ(tree(f.profiles()), (std::map<QString, QByteArray>{{u"100.yaml"_s, "mine"}}));
}

TEST_F(BackupTest, ARestoreThatFailsPartWayLeavesTheHomeFolderAsItWas)
{
    writeFile(home() + u"/profiles/100.yaml"_s, "mine");
    writeFile(home() + u"/profiles/providers/100/nodes.yaml"_s, "nodes");
    providers->profiles.setProfile(profile(QStringLiteral("100"), QStringLiteral("Mine")));
    providers->currentProfileId.set(QStringLiteral("100"));
    const Config before = state.config();
    // The snapshot covers the home folder's parent, so temporary files left beside the home folder
    // would show up too.
    const QString besideHome = QFileInfo(home()).absolutePath();
    const auto files = tree(besideHome);
    // The file system takes no name part longer than 255 bytes.
    const QString tooLong = u"profiles/providers/100/"_s + QString(300, u'n') + u".yaml"_s;
    // The entries before the failing one replace two files and add one in a new folder, so there
    // are both replacements and additions to undo.
    const QByteArray archive = zipOf({{u"config.json"_s, configJson(restoredConfig())},
        {u"profiles/100.yaml"_s, "restored"}, {u"profiles/providers/100/nodes.yaml"_s, "restored"},
        {u"profiles/providers/100/new/set.yaml"_s, "new"}, {tooLong, "x"}});

    EXPECT_THROW(awaitTask(controller.recoveryData(archive, RecoveryOption::all)), std::runtime_error);
    EXPECT_EQ(tree(besideHome), files) << "nothing replaced, nothing added, no staging left behind";
    // Checked on its own because an empty folder left behind would not show in the tree.
    EXPECT_FALSE(QFileInfo::exists(home() + u"/profiles/providers/100/new"_s));
    EXPECT_EQ(state.config(), before);
}

TEST(BackupRestore, AnArchiveFileOverTheCapIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"backup.zip"_s);
    const QByteArray archive = zipOf({{u"config.json"_s, configJson(Config())}, {u"profiles/100.yaml"_s, "good"}});
    writeFile(path, archive);
    Backup::Limits limits;
    // The cap is inclusive: an archive of exactly this size is read, and a cap one byte lower
    // refuses it.
    limits.maxArchiveBytes = archive.size();
    EXPECT_EQ(Backup::readArchive(path, limits), archive);
    // One file and not two, since "config.json" is delivered as the configuration and not among
    // the files to write.
    EXPECT_EQ(Backup::read(archive, limits).files.size(), 1);
    limits.maxArchiveBytes = archive.size() - 1;
    // Both ways in apply the cap: reading the file from disk, and reading bytes already in memory.
    for (const auto& refuse : std::initializer_list<std::function<void()>>{[&] { Backup::readArchive(path, limits); },
             [&] {
                 Backup::read(archive, limits);
             }}) {
        try {
            refuse();
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(u"larger than"_s)) << e.what();
        }
    }
}

TEST(BackupRestore, WithoutTheZipModuleBackupAndRestoreFailSayingSoAndChangeNothing)
{
    HomeFixture f;
    writeFile(f.profiles() + u"/100.yaml"_s, "mine");
    const auto before = tree(f.outer.path());
    const QByteArray archive = zipOf({{u"config.json"_s, configJson(Config())}, {u"profiles/100.yaml"_s, "restored"}});
    QTemporaryDir elsewhere;
    // Looks for the module in an empty folder, so loading it is bound to fail, while zipOf above
    // still works because the test uses QuaZip itself.
    ProgramModule missing(u"VeskarBackupZip"_s, elsewhere.path());
    const Backup backup(f.home(), Backup::Limits(), missing);
    const std::pair<const char*, std::function<void()>> operations[] = {
        {"backup",
            [&] {
                awaitTask(backup.pack(Config().toJson()));
            }},
        {"restore",
            [&] {
                awaitTask(backup.restoreFiles(archive));
            }},
    };
    for (const auto& [what, run] : operations) {
        SCOPED_TRACE(what);
        try {
            run();
            ADD_FAILURE() << "succeeded";
        } catch (const std::exception& e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains(u"ZIP component is missing"_s)) << e.what();
            // The message has to name the path where the component was expected, so that the user
            // can tell which file is absent.
            EXPECT_TRUE(text.contains(missing.path())) << e.what();
        }
        EXPECT_EQ(tree(f.outer.path()), before);
    }
}

struct RefusedArchive {
    const char* what;
    QByteArray bytes;
    Backup::Limits limits;
    /// The text the user reads, in Persian.
    QString shown;
};

// A refused archive reads in the user's language (Persian here) once the restore's work has
// crossed to its worker and back: the failure keeps its kind, a limit reads in the units sizes
// are shown in, and the decoder's own words stay out of the text.
TEST(BackupRestore, ARefusedArchiveReadsInTheUsersLanguage)
{
    // Sets the language for the whole process, not for this test alone, which is why English is
    // loaded again at the end.
    AppLocalizations::load(LocaleRecord{u"fa"_s, std::nullopt, std::nullopt});
    const QByteArray profileEntry = "proxies: []\n";
    const QByteArray zeros(3 << 20, '\0');
    const qint64 mib = qint64(1) << 20;
    const Backup::Limits within;
    Backup::Limits smallArchive;
    smallArchive.maxArchiveBytes = 2 * mib;
    Backup::Limits smallEntry;
    smallEntry.maxEntryBytes = 2 * mib;
    // Each 3 MiB file just meets the limit per entry, while two of them make 6 MiB and pass the
    // total of 4 MiB, so the total is the limit that is hit.
    Backup::Limits smallTotal;
    smallTotal.maxEntryBytes = 3 * mib;
    smallTotal.maxTotalBytes = 4 * mib;
    Backup::Limits fewEntries;
    // The archive for this case holds the configuration and one profile, two entries where one is
    // allowed.
    fewEntries.maxEntries = 1;
    const QString damaged = u"فایل پشتیبان آسیب دیده است"_s;
    // The archive over its limit is one byte too large and consists of the letter z. That it reads
    // as too large and not as "no ZIP archive" shows that the size is checked before the format.
    const RefusedArchive cases[] = {
        {"not an archive", QByteArray("PK\x03\x04 not really"), within, u"فایل پشتیبان یک بایگانی ZIP نیست"_s},
        {"no configuration", zipOf({{u"profiles/100.yaml"_s, profileEntry}}), within, u"فایل پشتیبان نامعتبر است"_s},
        {"configuration not JSON", zipOf({{u"config.json"_s, "{"}}), within, damaged},
        {"configuration nested too deep", zipOf({{u"config.json"_s, QByteArray(1000, '[')}}), within, damaged},
        {"configuration not UTF-8", zipOf({{u"config.json"_s, "{\"x\":\"\xff\"}"}}), within, damaged},
        {"older patch not JSON", zipOf({{u"config.json"_s, configJson(Config())}, {u"clashConfig.json"_s, "["}}),
            within, damaged},
        {"archive larger than the limit", QByteArray(2 * mib + 1, 'z'), smallArchive,
            u"فایل پشتیبان بزرگ‌تر از "_s + DisplayFormat::formatFileSize(2 * mib) +
                u" است؛ بیش از آنچه بازیابی می‌پذیرد"_s},
        {"an entry larger than the limit",
            zipOf({{u"config.json"_s, configJson(Config())}, {u"profiles/100.yaml"_s, zeros}}), smallEntry,
            u"profiles/100.yaml در فایل پشتیبان بزرگ‌تر از "_s +
                DisplayFormat::formatFileSize(2 * mib) +
                u" است؛ بیش از آنچه بازیابی می‌پذیرد"_s},
        {"unpacking past the limit",
            zipOf({{u"config.json"_s, configJson(Config())}, {u"profiles/100.yaml"_s, zeros},
                {u"profiles/200.yaml"_s, zeros}}),
            smallTotal,
            u"فایل پشتیبان پس از باز شدن بیش از "_s + DisplayFormat::formatFileSize(4 * mib) +
                u" می‌شود؛ بیش از آنچه بازیابی می‌پذیرد"_s},
        {"more entries than the limit",
            zipOf({{u"config.json"_s, configJson(Config())}, {u"profiles/100.yaml"_s, profileEntry}}), fewEntries,
            u"فایل پشتیبان برای بازیابی بیش از حد بزرگ است"_s},
    };
    // Read in the units of sizes, not as a count of bytes.
    EXPECT_TRUE(DisplayFormat::formatFileSize(2 * mib).contains(u"2 MB"_s));
    for (const RefusedArchive& c : cases) {
        SCOPED_TRACE(c.what);
        HomeFixture f;
        const Backup backup(f.home(), c.limits);
        try {
            awaitTask(backup.restoreFiles(c.bytes));
            ADD_FAILURE() << "restored";
        } catch (const std::exception&) {
            // current_exception has a value just while the exception is being handled, so the text
            // is made inside the catch block. The second argument is the empty fallback-free
            // context string the tests pass throughout.
            EXPECT_EQ(FailureText::of(std::current_exception(), QString()), c.shown);
        }
        EXPECT_TRUE(tree(f.outer.path()).empty());
    }
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
}

// What went wrong in the decoder is for the log; the user reads that the backup is damaged.
TEST_F(BackupTest, TheDecodersWordsGoToTheLogOnly)
{
    // The expected text is English, so the language is set here and does not depend on which test
    // ran before.
    AppLocalizations::load(LocaleRecord{u"en"_s, std::nullopt, std::nullopt});
    // The closing brace after the comma is not a value, so the JSON parser fails inside the list
    // with its "parse_error" message.
    const QByteArray archive = zipOf({{u"config.json"_s, "{\"profiles\": [1,}"}});
    try {
        awaitTask(controller.recoveryData(archive, RecoveryOption::all));
        ADD_FAILURE() << "restored";
    } catch (const std::exception&) {
        EXPECT_EQ(FailureText::of(std::current_exception(), QString()), u"The backup is damaged"_s);
    }
    // The user's text above leaves out the cause, so the log has to hold the parser's message
    // together with the name of the entry it came from.
    const QList<Log> lines = providers->logs.value().list();
    const auto logged = std::find_if(lines.begin(), lines.end(),
        [](const Log& line) { return line.payload().value_or(QString()).contains(u"parse_error"_s); });
    // Has to be an ASSERT, because the next line dereferences the iterator, which must not be done
    // at the end of the list.
    ASSERT_NE(logged, lines.end());
    EXPECT_TRUE(logged->payload()->contains(u"config.json"_s)) << logged->payload()->toStdString();
}

// Checks the rule on entry names alone, without an archive. An empty optional means the name is
// accepted; otherwise the text is the reason for refusing it.
TEST(BackupRestore, EntryRefusalReasons)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {u"profiles/100.yaml"_s, std::nullopt},
        {u"profiles/providers/100/rules.json"_s, std::nullopt},
        {u"profiles/providers/100/a/b/c.yaml"_s, std::nullopt},
        {u"profiles/../x"_s, QStringLiteral("its path leads out of its folder")},
        {u"/etc/passwd"_s, QStringLiteral("its path is absolute")},
        {u"D:/x"_s, QStringLiteral("it has a drive letter or a colon")},
        {u"profiles\\x.yaml"_s, QStringLiteral("it has a backslash")},
        {u"core.pid"_s, QStringLiteral("it lies outside \"profiles/\"")},
        {u"profiles/x y.yaml"_s, QStringLiteral("its profile id is not a plain name")},
        {u"profiles/providers/x y/p"_s, QStringLiteral("its profile id is not a plain name")},
        {u"profiles/x.txt"_s, QStringLiteral("it is neither a profile nor a provider file")},
    };
    for (const auto& [name, why] : cases) {
        EXPECT_EQ(Backup::refusal(name), why) << name.toStdString();
    }
}

}  // namespace
}  // namespace veskar
