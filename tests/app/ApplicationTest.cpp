#include "app/Application.h"
#include "fakes/FakeSecretStore.h"
#include "fakes/FreePort.h"
#include "pages/auth/AppRootShell.h"
#include "panel/AppFlowController.h"
#include "state/GlobalState.h"
#include "state/Preferences.h"
#include "state/StateProviders.h"
#include "support/AwaitTask.h"
#include "widgets/SplashView.h"
#include "widgets/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

#ifdef VESKAR_STANDIN_CORE_EXECUTABLE

// The root started offscreen as `main` starts it, over the real stand-in core, with the panel's
// remote configuration and time service on loopback ports nobody listens on.
class ApplicationTest : public ::testing::Test {
protected:
    Application::Options options()
    {
        Application::Options o;
        o.homeDir = dir.path();
        const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(freeLoopbackPort());
        o.configSources = QStringList{nobody + QStringLiteral("/encrypt.json")};
        o.timeEndpoint = nobody;
        o.corePath = QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE);
        o.secrets = &secrets;
        o.useHelperService = false;
        o.useDesktop = false;
        return o;
    }

    QTemporaryDir dir;
    FakeSecretStore secrets;
};

TEST_F(ApplicationTest, StartsInOrderAndOffersRetryWhenThePanelIsOutOfReach)
{
    Application app(options());
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(20000));
    ASSERT_NE(app.window(), nullptr);
    EXPECT_TRUE(app.window()->isVisible());
    // The first run stored its configuration in the home folder.
    const QString stored = app.state().preferences().filePath();
    EXPECT_TRUE(stored.startsWith(dir.path())) << stored.toStdString();
    EXPECT_TRUE(QFile::exists(stored)) << stored.toStdString();

    AppRootShell& root = app.rootShell();
    ASSERT_TRUE(waitUntil([&root] { return root.view().splash.failed(); }, 60000));
    EXPECT_EQ(root.view().content, RootView::Content::splash);
    EXPECT_TRUE(root.view().splash.canRetry());
    EXPECT_FALSE(root.view().splash.lines().isEmpty());

    // A picture of the failed start-up in the application's window, for a look.
    EXPECT_TRUE(app.window()->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/start-up-failed.png")));

    // Retry runs the start-up again from "Initializing...".
    emit root.retryRequested();
    EXPECT_TRUE(waitUntil([&root] { return !root.view().splash.failed(); }, 5000));
    ASSERT_TRUE(waitUntil([&root] { return root.view().splash.failed(); }, 60000));
}

TEST_F(ApplicationTest, ASecondStartHandsOverAndStartsNoCore)
{
    Application first(options());
    ASSERT_EQ(first.takeInstanceLock(), std::nullopt);
    QSignalSpy started(&first, &Application::started);
    auto starting = first.start();
    ASSERT_TRUE(started.wait(20000));
    first.window()->hide();

    const QString pidPath =
        QFileInfo(first.state().preferences().filePath()).dir().filePath(QStringLiteral("core.pid"));
    const QByteArray pidBefore = [&] {
        QFile file(pidPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    {
        Application second(options());
        EXPECT_EQ(second.takeInstanceLock(), 0);
    }
    // The running instance is brought forward; the core it started is still the one recorded.
    EXPECT_TRUE(waitUntil([&first] { return first.window()->isVisible(); }, 5000));
    QFile file(pidPath);
    const QByteArray pidAfter = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    EXPECT_EQ(pidAfter, pidBefore);
}

#endif

}  // namespace
}  // namespace veskar
