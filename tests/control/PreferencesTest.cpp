/*
 * Checks how the preference store names its keys, keeps values across reopening, and behaves when
 * its file is damaged, partly unreadable or impossible to write. Most cases get the store from
 * open(), which uses one path in a temporary folder, so a second open() plays the part of a
 * program restart. The tests also write and read the file directly, past the store, to control or
 * check the bytes on disk. Stores opened in one test share the secret store and the log list.
 */
#include "control/Preferences.h"
#include "fakes/AwaitTask.h"
#include "fakes/FakeSecretStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <vector>

namespace veskar {
namespace {

struct KeyCase {
    QString brandWord;
    QString key;
};

class PreferenceKeyTest : public ::testing::TestWithParam<KeyCase> { };

TEST_P(PreferenceKeyTest, EveryKeyCarriesTheCleanedBrandWord)
{
    EXPECT_EQ(Preferences::key(QStringLiteral("config"), GetParam().brandWord), GetParam().key);
}

// Blanks at the ends are trimmed before other characters are replaced, so they leave no
// underscore, while the inner blank and the exclamation mark of "to lmir!" each become one.
// Letters, digits, _ and - stay. The é is replaced as one character and not per UTF-8 byte, so the
// result is d_ and not d__.
INSTANTIATE_TEST_SUITE_P(Suffixes, PreferenceKeyTest,
    ::testing::Values(KeyCase{QStringLiteral("tolmir"), QStringLiteral("config::tolmir")},
        KeyCase{QStringLiteral("to lmir!"), QStringLiteral("config::to_lmir_")},
        KeyCase{QStringLiteral("  tolmir \t"), QStringLiteral("config::tolmir")},
        KeyCase{QStringLiteral("a_b-C9"), QStringLiteral("config::a_b-C9")},
        KeyCase{QStringLiteral("dé"), QStringLiteral("config::d_")}));

class PreferencesTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("shared_preferences.json")); }
    // Each call builds a new store over the same file. The log callback captures the fixture, so a
    // store must not outlive the test.
    std::unique_ptr<Preferences> open()
    {
        return std::make_unique<Preferences>(Preferences::Settings{path(), QStringLiteral("tolmir"),
                                                 [this](const QString& t) {
                                                     logs.append(t);
                                                 }},
            secrets);
    }
    void writeFile(const QByteArray& bytes)
    {
        // WriteOnly truncates what was there, and the file is closed on leaving this function,
        // before the store is opened on it.
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Deletes the folder with its contents when the test ends, so each case starts without a
    // preferences file.
    QTemporaryDir dir;
    FakeSecretStore secrets;
    QStringList logs;
};

TEST_F(PreferencesTest, ValuesSurviveReopeningUnderSuffixedKeys)
{
    auto prefs = open();
    EXPECT_TRUE(prefs->isInit());
    EXPECT_TRUE(prefs->isNew());
    EXPECT_EQ(awaitTask(prefs->getConfig()), std::nullopt);  // nothing stored is not a default record
    EXPECT_TRUE(prefs->setBool(QStringLiteral("autoLogin"), true));
    EXPECT_TRUE(prefs->setString(QStringLiteral("email"), QStringLiteral("a@example.org")));
    Config config;
    config.overrideDns = true;
    EXPECT_TRUE(awaitTask(prefs->saveConfig(config)));

    // The first store is still alive, so this one can only see what each write had already put on
    // disk.
    auto again = open();
    EXPECT_FALSE(again->isNew());
    EXPECT_EQ(again->getBool(QStringLiteral("autoLogin")), true);
    EXPECT_EQ(again->getString(QStringLiteral("email")), QStringLiteral("a@example.org"));
    EXPECT_EQ(awaitTask(again->getConfig()), config);

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Checked on the raw bytes, because the getters take the plain name and so would not show the
    // suffix.
    EXPECT_TRUE(bytes.contains("\"config::tolmir\""));
    EXPECT_TRUE(bytes.contains("\"autoLogin::tolmir\""));
}

TEST_F(PreferencesTest, TheWebDavPasswordGoesToTheSecretStoreOnly)
{
    auto prefs = open();
    Config config;
    DAV dav;
    dav.uri = QStringLiteral("https://dav.example.org");
    dav.user = QStringLiteral("me");
    dav.password = QStringLiteral("s3cret-pass");
    config.dav = dav;
    ASSERT_TRUE(awaitTask(prefs->saveConfig(config)));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret-pass"));
    // The file does not hold the password, so a newly opened store has to join it in from the
    // secret store.
    EXPECT_EQ(awaitTask(open()->getConfig())->dav->password, QStringLiteral("s3cret-pass"));
}

TEST_F(PreferencesTest, ADamagedFileLeavesTheStoreClosedAndUntouched)
{
    // Not JSON at all, so no entry can be trusted to be complete. The store then refuses writes
    // and reads as empty, since saving defaults would destroy what is left in the file.
    writeFile("{ not json");
    auto prefs = open();
    EXPECT_FALSE(prefs->isInit());
    EXPECT_FALSE(prefs->isNew());  // a damaged file is not a new folder: a leftover may be there
    EXPECT_FALSE(prefs->setBool(QStringLiteral("x"), true));
    EXPECT_EQ(prefs->getBool(QStringLiteral("x")), std::nullopt);
    EXPECT_FALSE(awaitTask(prefs->saveConfig(Config())));
    EXPECT_EQ(awaitTask(prefs->getConfig()), std::nullopt);
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{ not json"));
}

TEST_F(PreferencesTest, AnUnreadableConfigurationIsKeptAsideBeforeItCountsAsAbsent)
{
    // The outer JSON is sound, so the store opens. The configuration is JSON text kept inside a
    // string, and its appSetting is a number where a record belongs, so only this one entry is
    // unreadable.
    writeFile(R"({"config::tolmir": "{\"appSetting\": 5}", "email::tolmir": "kept"})");
    auto prefs = open();
    ASSERT_TRUE(prefs->isInit());
    EXPECT_EQ(awaitTask(prefs->getConfig()), std::nullopt);
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile copy(dir.filePath(aside.constFirst()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy holds the inner text alone, with the escapes of the surrounding string undone.
    EXPECT_EQ(copy.readAll(), QByteArray(R"({"appSetting": 5})"));
    ASSERT_FALSE(logs.isEmpty());
    // The log names the copy, so that it can be found.
    EXPECT_TRUE(logs.constLast().contains(aside.constFirst()));
    EXPECT_EQ(prefs->getString(QStringLiteral("email")), QStringLiteral("kept"));
}

TEST_F(PreferencesTest, TheLegacyPatchIsReadAndCleared)
{
    writeFile(R"({"clash_config::tolmir": "{\"mixed-port\": 7000}"})");
    auto prefs = open();
    const std::optional<ClashConfig> legacy = prefs->getClashConfig();
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->mixedPort, 7000);
    EXPECT_TRUE(prefs->clearClashConfig());
    EXPECT_EQ(prefs->getClashConfig(), std::nullopt);
    // Null from a reopened store too shows that the removal reached the disk and not just memory.
    EXPECT_EQ(open()->getClashConfig(), std::nullopt);
}

// The file's identity: every write replaces the file by a new one through a rename.
ino_t preferencesFileIdentity(const QString& path)
{
    struct stat info { };
    // A new file exists beside the old one until the rename, so the two inode numbers differ. 0
    // stands for a file that cannot be reached, which is why the caller rules it out before each
    // step.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(PreferencesTest, OnlyAWriteThatChangesAnEntryReplacesTheFile)
{
    auto prefs = open();
    Config config;
    ASSERT_TRUE(awaitTask(prefs->saveConfig(config)));
    ASSERT_TRUE(prefs->setBool(QStringLiteral("autoLogin"), true));
    Config changed = config;
    changed.overrideDns = !config.overrideDns;

    struct Step {
        const char* what;
        std::function<bool()> write;
        bool replacesFile;
    };
    // The order matters, as each row works on what the rows above left. The email entry is absent
    // for the third row, created by the seventh and removed by the last; the configuration returns
    // to its first value in the fifth, and the flag ends as false.
    const std::vector<Step> steps = {
        {"the same configuration", [&] { return awaitTask(prefs->saveConfig(config)); }, false},
        {"the same flag", [&] { return prefs->setBool(QStringLiteral("autoLogin"), true); }, false},
        {"removing an absent entry", [&] { return prefs->remove(QStringLiteral("email")); }, false},
        {"a changed configuration", [&] { return awaitTask(prefs->saveConfig(changed)); }, true},
        {"the configuration changed back", [&] { return awaitTask(prefs->saveConfig(config)); }, true},
        {"a changed flag", [&] { return prefs->setBool(QStringLiteral("autoLogin"), false); }, true},
        {"a new entry", [&] { return prefs->setString(QStringLiteral("email"), QStringLiteral("a@b.c")); }, true},
        {"removing it", [&] { return prefs->remove(QStringLiteral("email")); }, true},
    };
    for (const Step& step : steps) {
        const ino_t before = preferencesFileIdentity(path());
        ASSERT_NE(before, 0u) << step.what;
        // A write that changes nothing must still report success, although the file is left alone.
        EXPECT_TRUE(step.write()) << step.what;
        EXPECT_EQ(preferencesFileIdentity(path()) != before, step.replacesFile) << step.what;
    }

    // A file deleted behind the store's back is written again by the next save, unchanged or not.
    ASSERT_TRUE(QFile::remove(path()));
    EXPECT_TRUE(awaitTask(prefs->saveConfig(config)));
    auto reopened = open();
    EXPECT_EQ(awaitTask(reopened->getConfig()), config);
    // That save was given only the configuration, so the flag's return shows that the file is
    // written from all entries in memory.
    EXPECT_EQ(reopened->getBool(QStringLiteral("autoLogin")), false);
}

TEST_F(PreferencesTest, AWriteThatFailsChangesNothingInMemory)
{
    // A file where the store's folder should be: the store opens empty, and no write can land.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    // An ordinary file cannot serve as a folder, so the path below it cannot be created whatever
    // rights the test runs with.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Preferences prefs(Preferences::Settings{dir.filePath(QStringLiteral("blocker/shared_preferences.json")),
                          QStringLiteral("tolmir"),
                          [this](const QString& t) {
                              logs.append(t);
                          }},
        secrets);
    EXPECT_FALSE(prefs.setString(QStringLiteral("email"), QStringLiteral("new")));
    // A value that did not reach the disk must not be readable either, or the setting would seem
    // saved until the next start.
    EXPECT_EQ(prefs.getString(QStringLiteral("email")), std::nullopt);
    EXPECT_FALSE(awaitTask(prefs.saveConfig(Config())));
    EXPECT_FALSE(logs.isEmpty());
}

}  // namespace
}  // namespace veskar
