/*
 * Checks the desktop entry that starts a program with the user's session: what enabling writes,
 * which existing entries count as enabled, how the program's path is quoted, and what happens when
 * the folder cannot be created. The fixture gives each test a configuration folder of its own and
 * reads or writes the entry file there directly, so the bytes on disk can be compared with what
 * the AutoLaunch interface reports. Some tests obtain the object from createAutoLaunch, others
 * construct XdgAutostart with an explicit folder.
 */
#include "platform/linux/XdgAutostart.h"
#include "fakes/FakeAutoLaunch.h"

#include "TempConfigHome.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The blank in the folder name matters: without quotes the Exec line would split there, which the
// "path not quoted" case relies on.
const QString kPath = QStringLiteral("/opt/Quorvel App/quorvel");

// The user's configuration folder is a temporary one for each test.
class XdgAutostartTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
    // valid temporary home.
    void SetUp() override { ASSERT_TRUE(m_home.valid()); }
    QString entryFile() const { return m_home.path(kEntry); }
    QString folder() const { return m_home.path(QStringLiteral("autostart")); }
    void writeEntry(const QByteArray& content) const { ASSERT_TRUE(m_home.write(kEntry, content)); }
    QByteArray entry() const { return m_home.read(kEntry); }

    // The file's base name has to match the name "Quorvel" the tests pass in; otherwise writeEntry
    // would prepare a file that isEnabled never looks at.
    const QString kEntry = QStringLiteral("autostart/Quorvel.desktop");
    TempConfigHome m_home;
};

TEST_F(XdgAutostartTest, EnableWritesAnEntryInTheUsersAutostartFolder)
{
    // No folder is passed here, so finding the entry below the temporary home shows that the
    // factory resolves the configuration folder itself.
    const auto launch = createAutoLaunch(QStringLiteral("Quorvel"), kPath);
    EXPECT_FALSE(launch->isEnabled());
    ASSERT_TRUE(launch->enable());
    // Compared byte for byte: the order of the keys and the final line break are part of the
    // expectation.
    EXPECT_EQ(entry(),
        "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=\"/opt/Quorvel App/quorvel\"\n"
        "Terminal=false\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_TRUE(launch->isEnabled());

    ASSERT_TRUE(launch->disable());
    EXPECT_FALSE(QFile::exists(entryFile()));
    EXPECT_FALSE(launch->isEnabled());
    // Disabling with no entry left still succeeds, because the wanted state is already reached.
    EXPECT_TRUE(launch->disable());
}

TEST_F(XdgAutostartTest, EntryCountsOnlyWhenItStartsThisProgramAndIsNotSwitchedOff)
{
    struct Case {
        const char* what;
        QByteArray content;
        bool enabled;
    };
    const QByteArray exec = "Exec=\"/opt/Quorvel App/quorvel\"\n";
    const Case cases[] = {
        {"ours", "[Desktop Entry]\nType=Application\n" + exec, true},
        {"blanks around the equals sign", "[Desktop Entry]\nExec = \"/opt/Quorvel App/quorvel\"\n", true},
        {"hidden by the session", "[Desktop Entry]\n" + exec + "Hidden=true\n", false},
        {"switched off in GNOME", "[Desktop Entry]\n" + exec + "X-GNOME-Autostart-enabled=false\n", false},
        {"program moved", "[Desktop Entry]\nExec=\"/old/place/quorvel\"\n", false},
        {"path not quoted", "[Desktop Entry]\nExec=/opt/Quorvel App/quorvel\n", false},
        {"with arguments", "[Desktop Entry]\nExec=\"/opt/Quorvel App/quorvel\" --tray\n", false},
        {"Exec of another group", "[Desktop Action Tray]\n" + exec + "[Desktop Entry]\nType=Application\n", false},
        {"commented out", "[Desktop Entry]\n#" + exec, false},
    };
    // A new object for each row, so the answer can only come from the file just written.
    for (const Case& c : cases) {
        writeEntry(c.content);
        EXPECT_EQ(XdgAutostart(folder(), QStringLiteral("Quorvel"), kPath).isEnabled(), c.enabled) << c.what;
    }
}

TEST_F(XdgAutostartTest, EnableRewritesAMovedOrSwitchedOffEntry)
{
    writeEntry("[Desktop Entry]\nExec=\"/old/place/quorvel\"\nHidden=true\n");
    const auto launch = createAutoLaunch(QStringLiteral("Quorvel"), kPath);
    // The old entry reads as disabled for two reasons, the path and Hidden. Replacing the Exec
    // line alone would leave Hidden=true in force, so the whole file has to be rewritten.
    EXPECT_TRUE(launch->updateStatus(true));
    EXPECT_TRUE(launch->isEnabled());
    EXPECT_FALSE(entry().contains("Hidden"));
}

TEST_F(XdgAutostartTest, ExecQuotesEveryCharacterTheEntryWouldReadOtherwise)
{
    struct Case {
        QString path;
        QString exec;
    };
    // Two layers of escaping add up. A quote becomes \" inside the quoted argument, and its
    // backslash is doubled again as part of a string value, giving \\"; a single backslash
    // therefore ends as four. A percent sign is doubled because it would start a field code, and a
    // line break needs only the string layer's \n.
    const Case cases[] = {
        {QStringLiteral("/opt/q/quorvel"), QStringLiteral(R"("/opt/q/quorvel")")},
        {QStringLiteral("/opt/a b/quorvel"), QStringLiteral(R"("/opt/a b/quorvel")")},
        {QStringLiteral(R"(/opt/"q"/quorvel)"), QStringLiteral(R"("/opt/\\"q\\"/quorvel")")},
        {QStringLiteral("/opt/$HOME/`x`"), QStringLiteral(R"("/opt/\\$HOME/\\`x\\`")")},
        {QStringLiteral(R"(/opt/back\slash)"), QStringLiteral(R"("/opt/back\\\\slash")")},
        {QStringLiteral("/opt/100%/quorvel"), QStringLiteral(R"("/opt/100%%/quorvel")")},
        {QStringLiteral("/opt/line\nbreak"), QStringLiteral(R"("/opt/line\nbreak")")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XdgAutostart::execValue(c.path), c.exec) << c.path.toStdString();
    }
}

TEST_F(XdgAutostartTest, NameCannotReachOutsideTheFolder)
{
    XdgAutostart launch(folder(), QStringLiteral("../../Quorvel"), kPath);
    EXPECT_EQ(QFileInfo(launch.filePath()).absolutePath(), folder());
    ASSERT_TRUE(launch.enable());
    EXPECT_TRUE(launch.isEnabled());
}

TEST_F(XdgAutostartTest, UnwritableFolderIsReportedAndChangesNothing)
{
    writeEntry("[Desktop Entry]\nExec=\"/old/place/quorvel\"\n");
    // A file where the folder would be.
    XdgAutostart launch(entryFile() + QStringLiteral("/autostart"), QStringLiteral("Quorvel"), kPath);
    // A regular file as a path component makes creating the folder fail even for root, whom
    // permission bits would not stop.
    EXPECT_FALSE(launch.enable());
    EXPECT_EQ(entry(), "[Desktop Entry]\nExec=\"/old/place/quorvel\"\n");
}

// The fake that the managers' tests use behaves as the real entry does.
TEST_F(XdgAutostartTest, FakeAgreesWithTheRealEntry)
{
    XdgAutostart real(folder(), QStringLiteral("Quorvel"), kPath);
    FakeAutoLaunch fake(kPath);
    // Both go through the same off, on, off sequence by way of the base class, so a difference in
    // any answer shows up here.
    for (AutoLaunch* launch : {static_cast<AutoLaunch*>(&real), static_cast<AutoLaunch*>(&fake)}) {
        EXPECT_FALSE(launch->isEnabled());
        EXPECT_TRUE(launch->updateStatus(true));
        EXPECT_TRUE(launch->isEnabled());
        EXPECT_TRUE(launch->updateStatus(false));
        EXPECT_FALSE(launch->isEnabled());
    }
}

}  // namespace
}  // namespace veskar
