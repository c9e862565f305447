/*
 * Brings the backup page into four states and saves a picture of each, once in the light and once
 * in the dark theme. One page goes through all of them in order: without an account, with the bind
 * form open, with an account, and with the recovery choices open. The pictures are not compared
 * with anything; the test fails when a state is not reached or a file cannot be written.
 */
#include "BackupWorld.h"
#include "control/DAVClient.h"
#include "pages/backup/BackupPage.h"
#include "pages/backup/RecoveryOptionsDialog.h"
#include "pages/backup/WebDAVFormDialog.h"
#include "support/AwaitTask.h"
#include "widgets/GrowingTextField.h"
#include "widgets/ListItem.h"

#include "widgets/TestSupport.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

class BackupScreenshotsTest : public testing::TestWithParam<Brightness> {
protected:
    QString path(const QString& name) const
    {
        // The brightness is part of the file name, so the two runs do not overwrite each other:
        // "backup-bound" becomes "backup-bound-dark.png" in the dark run.
        const QString suffix = GetParam() == Brightness::dark ? u"-dark"_s : u"-light"_s;
        return QDir(QStringLiteral(VESKAR_BACKUP_SCREENSHOTS)).filePath(name + suffix + u".png"_s);
    }
};

TEST_P(BackupScreenshotsTest, PageWithoutAndWithAnAccountAndTheDialogs)
{
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()).withTokens(instantRoutes().tokens()));
    // Declared before the window so that the window and its page are destroyed first.
    BackupWorld w;
    auto* page = new BackupPage(w.context);
    BackupWindow window(page, {420, 640});
    EXPECT_TRUE(window.navigator.grab().save(path(u"backup-unbound"_s)));

    QTest::mouseClick(window.navigator.findChild<QPushButton*>(u"bindButton"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.navigator.findChild<WebDAVFormDialog*>(); }));
    auto* form = window.navigator.findChild<WebDAVFormDialog*>();
    // A plain http address brings up the warning line. The account and password stay empty, so
    // Save shows their errors, keeps the form open and binds nothing.
    form->addressField()->setText(u"http://nas.lan:5005/dav"_s);
    QTest::mouseClick(form->saveButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.navigator.grab().save(path(u"backup-bind-dialog"_s)));
    window.navigator.maybePop();
    ASSERT_TRUE(waitUntil([&] {
        // Without this the closed form would still be found, as it waits for its deferred
        // deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window.navigator.findChild<WebDAVFormDialog*>();
    }));

    w.f.providers->appDAVSetting.set(
        DAV{u"https://dav.example/remote.php/dav"_s, u"someone@example.com"_s, u"pw"_s, u"backup.zip"_s});
    // Waits for the connectivity test to finish either way, so that the picture does not depend on
    // how fast the server answers.
    ASSERT_TRUE(waitUntil([&] { return page->client() && page->client()->pingResult().has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.navigator.grab().save(path(u"backup-bound"_s)));

    QTest::mouseClick(window.navigator.findChild<ListItem*>(u"localRecoveryRow"_s), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.navigator.findChild<RecoveryOptionsDialog*>(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.navigator.grab().save(path(u"backup-recovery-dialog"_s)));
    window.navigator.maybePop();
}

INSTANTIATE_TEST_SUITE_P(Brightness, BackupScreenshotsTest, testing::Values(Brightness::light, Brightness::dark),
    [](const auto& shot) { return shot.param == Brightness::dark ? std::string("dark") : std::string("light"); });

}  // namespace
}  // namespace veskar
