/*
 * Drives the backup page of a started application against a WebDAV server process, from binding an
 * account through one upload to two kinds of restore. The fixture owns the server, the secret
 * store, the home directory and the navigator, while one panel process serves the whole program.
 * The test acts through clicks and keys on widgets found under the navigator, then checks the
 * result in the providers and in the files on disk. The steps depend on each other: the account
 * must be bound before the upload, and both restores read that single upload.
 */
#include "app/Application.h"
#include "app/HomeAreas.h"
#include "app/HomePages.h"
#include "app/HomeTools.h"
#include "control/AppController.h"
#include "control/DAVClient.h"
#include "control/GlobalState.h"
#include "control/Preferences.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "pages/backup/BackupPage.h"
#include "pages/backup/RecoveryOptionsDialog.h"
#include "pages/backup/WebDAVFormDialog.h"
#include "pages/tools/ToolsRules.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "support/WebDavServer.h"
#include "widgets/CommonScaffold.h"
#include "widgets/GrowingTextField.h"
#include "widgets/ListItem.h"
#include "widgets/Navigator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;
using test::DevPanelProcess;

const QString kUser = u"backup"_s;
const QString kPassword = u"s3cret pass"_s;

// The function-local static starts the process on the first call, and later calls get the same
// one.
DevPanelProcess& panel()
{
    static DevPanelProcess instance(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED),
        QString());
    return instance;
}

// A file that cannot be opened reads as empty bytes, so a comparison with expected text fails
// instead of stopping the test.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A failed open ends only this helper: the assertion marks the test as failed, but the caller runs
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // Opening a file for writing does not create its directory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

class BackupIntegration : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing server shows up by name
    // and not as a later timeout.
    void SetUp() override
    {
        ASSERT_TRUE(panel().isReady()) << "the development panel gave no ready line";
        ASSERT_NE(dav.port(), 0) << "lighttpd did not start";
    }

    Application::Options options()
    {
        return test::panelAppOptions(panel(), home.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets);
    }

    template<typename T> T* find(const QString& name = {}) const
    {
        // A widget released with deleteLater() stays a child until its deferred delete is handled.
        // Handling these first lets a wait for a closed dialog see that it is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return name.isEmpty() ? navigator.findChild<T*>() : navigator.findChild<T*>(name);
    }
    void tap(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Returns once the dialog has closed, which says nothing about the restore itself; callers
    // wait for its outcome.
    void restore(const QString& option)
    {
        tap(find<ListItem>(u"remoteRecoveryRow"_s));
        ASSERT_TRUE(waitUntil([&] { return find<RecoveryOptionsDialog>(); }));
        tap(find<ListItem>(option));
        ASSERT_TRUE(waitUntil([&] { return !find<RecoveryOptionsDialog>(); }));
    }

    QTemporaryDir home;
    FakeSecretStore secrets;
    test::WebDavServer dav{QStringLiteral(VESKAR_LIGHTTPD), kUser, kPassword};
    Navigator navigator;
};

TEST_F(BackupIntegration, BindsAWebDAVAccountBacksUpAndRestoresAllOrOnlyTheProfiles)
{
    Application app(options());
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(30000));

    // A profile of the user's own, with its file.
    const Profile mine = Profile::normal(u"Mine"_s, u"http://127.0.0.1:9/mine.yaml"_s);
    // The profile's file is looked up beside the preferences file, as profiles/<id>.yaml.
    const QString profileFile =
        QFileInfo(app.state().preferences().filePath()).dir().filePath(u"profiles/"_s + mine.id + u".yaml"_s);
    writeFile(profileFile, "proxies: []\n# kept\n");
    app.providers().profiles.setProfile(mine);
    // Remembered instead of assumed, so the later checks hold whichever default the setting has.
    const bool minimizeBefore = app.providers().appSetting.value().minimizeOnExit;

    HomeTools& tools = app.areas().tools();
    ASSERT_TRUE(tools.has(ToolsRow::backup));
    auto* page = qobject_cast<BackupPage*>(tools.makePage(ToolsRow::backup));
    ASSERT_TRUE(page);
    auto* scaffold = new CommonScaffold(page, u"Backup and Recovery"_s);
    navigator.resize(720, 640);
    navigator.setRootPage(scaffold);
    navigator.show();

    // Bind the account from the page.
    tap(find<QPushButton>(u"bindButton"_s));
    ASSERT_TRUE(waitUntil([&] { return find<WebDAVFormDialog>(); }));
    WebDAVFormDialog* form = find<WebDAVFormDialog>();
    form->addressField()->setText(dav.origin());
    QTest::keyClicks(form->accountField(), kUser);
    QTest::keyClicks(form->passwordField(), kPassword);
    tap(form->saveButton());
    ASSERT_TRUE(waitUntil([&] { return !find<WebDAVFormDialog>(); }));
    // The client can be null and its ping result unset at first. Waiting for any result, then
    // comparing it, tells a refused login from a slow one.
    ASSERT_TRUE(waitUntil([&] { return page->client() && page->client()->pingResult().has_value(); }, 10000));
    EXPECT_EQ(page->client()->pingResult(), true);

    // Back up, then change the profile and a setting.
    tap(find<ListItem>(u"remoteBackupRow"_s));
    const QString remote = dav.root() + u"/Quorvel/backup.zip"_s;
    // The file's existence alone does not show that the page has finished, hence the second
    // condition.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(remote) && !scaffold->isLoading(); }, 20000));
    EXPECT_FALSE(readFile(remote).contains(kPassword.toUtf8()));
    // The label and file get the same values on each call, but the setting is flipped from its
    // current value.
    const auto change = [&] {
        Profile changed = mine;
        changed.label = u"Changed"_s;
        app.providers().profiles.setProfile(changed);
        writeFile(profileFile, "changed");
        app.providers().appSetting.update([](AppSettingProps s) -> std::optional<AppSettingProps> {
            s.minimizeOnExit = !s.minimizeOnExit;
            return s;
        });
    };
    const auto labelOf = [&] {
        for (const Profile& p : app.providers().profiles.value())
            if (p.id == mine.id)
                return p.label.value_or(QString());
        return QString();
    };
    change();

    // "All" brings both back.
    restore(u"recoveryAllRow"_s);
    // The label is "Changed" when the restore begins, so this wait cannot pass on old state.
    ASSERT_TRUE(waitUntil([&] { return labelOf() == u"Mine"_s && !scaffold->isLoading(); }, 20000));
    EXPECT_EQ(readFile(profileFile), "proxies: []\n# kept\n");
    EXPECT_EQ(app.providers().appSetting.value().minimizeOnExit, minimizeBefore);
    // The bound account stays, password included.
    ASSERT_TRUE(app.providers().appDAVSetting.value());
    EXPECT_EQ(app.providers().appDAVSetting.value()->password, kPassword);

    // "Only profiles" brings the profile back and keeps the settings as they are now.
    change();
    ASSERT_TRUE(waitUntil([&] { return page->client() && page->client()->pingResult().has_value(); }, 10000));
    restore(u"recoveryProfilesRow"_s);
    ASSERT_TRUE(waitUntil([&] { return labelOf() == u"Mine"_s && !scaffold->isLoading(); }, 20000));
    EXPECT_EQ(readFile(profileFile), "proxies: []\n# kept\n");
    // If the setting began as false, the first change made it true, "All" returned it to false and
    // the second change made it true again, which this restore must leave alone.
    EXPECT_EQ(app.providers().appSetting.value().minimizeOnExit, !minimizeBefore);
}

}  // namespace
}  // namespace veskar
