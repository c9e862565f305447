#include "app/Application.h"
#include "app/HomePages.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "pages/auth/AppRootShell.h"
#include "pages/home/HomePage.h"
#include "pages/home/NavigationDestination.h"
#include "panel/AppFlowController.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/CommonScaffold.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// One step of a language switch while the application runs: the stored setting (none: the
// system's language), and what the open screens show afterwards.
struct LanguageStep {
    std::optional<QString> setting;
    QString home;
    QString login;
    Qt::LayoutDirection direction;
    bool qtTranslated;
};

// No event loop pass follows the update, so the checks right after a call require the texts and
// direction to have changed by the time it returns.
void chooseLanguage(StateProviders& providers, const std::optional<QString>& setting)
{
    providers.appSetting.update([setting](AppSettingProps props) {
        props.locale = setting;
        return std::optional(props);
    });
}

// An absent destination gives an empty string, which lets the caller poll until the navigation has
// been built.
QString shownNavigationLabel(QWidget* window)
{
    auto* destination = window->findChild<NavigationDestination*>(QStringLiteral("navDestination_dashboard"));
    return destination ? destination->text() : QString();
}

TEST(LanguageSwitchTest, OpenScreensFollowEachChangeInPlace)
{
    // The system's language is English here; "system" turns back to it.
    const bool systemIsEnglish =
        QLocale::system().language() == QLocale::English || QLocale::system().language() == QLocale::C;
    // Each step starts from the language the one before it left. The unset locale comes last,
    // after zh_HK, so that returning to English is a real change.
    const std::vector<LanguageStep> steps{
        {QStringLiteral("en"), QStringLiteral("Home"), QStringLiteral("Login"), Qt::LeftToRight, false},
        {QStringLiteral("fa"), QStringLiteral("داشبورد"), QStringLiteral("ورود"), Qt::RightToLeft, true},
        {QStringLiteral("ja"), QStringLiteral("ダッシュボード"), QStringLiteral("ログイン"), Qt::LeftToRight, true},
        {QStringLiteral("zh_HK"), QStringLiteral("首頁"), QStringLiteral("登錄"), Qt::LeftToRight, true},
        {std::nullopt, QStringLiteral("Home"), QStringLiteral("Login"), Qt::LeftToRight, false},
    };
    // Locals are destroyed in reverse order: the application goes before the panel, secret store
    // and directory it was set up with.
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    // The spy must be connected before the start, and wait() counts only signals that arrive while
    // it runs, so `started` has to come from the event loop.
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(30000));
    app.window()->resize(1100, 720);
    ASSERT_TRUE(test::reachesSignIn(app));

    // The login page: the same widgets, new texts and direction.
    auto* loginTitle = app.window()->findChild<QLabel*>(QStringLiteral("loginTitle"));
    ASSERT_NE(loginTitle, nullptr);
    for (const LanguageStep& step : steps) {
        if (!step.setting && !systemIsEnglish)
            continue;
        const QString name = step.setting.value_or(QStringLiteral("system"));
        chooseLanguage(app.providers(), step.setting);
        EXPECT_EQ(app.window()->findChild<QLabel*>(QStringLiteral("loginTitle")), loginTitle) << name.toStdString();
        EXPECT_EQ(loginTitle->text(), step.login) << name.toStdString();
        EXPECT_EQ(loginTitle->layoutDirection(), step.direction) << name.toStdString();
        // translate() hands back the source text when no translator knows it, so "Cancel" stays
        // equal in English and differs once Qt's own Persian texts are loaded.
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel") != QStringLiteral("Cancel"),
            step.qtTranslated)
            << name.toStdString();
    }

    // The signed-in window.
    chooseLanguage(app.providers(), QStringLiteral("en"));
    ASSERT_TRUE(test::signsIn(app, panel));
    // A QPointer turns null when the page is deleted, so a rebuilt page cannot pass the comparison
    // below by reusing the old address.
    QPointer<HomePage> home = app.homePage();
    ASSERT_TRUE(waitUntil([&] { return !shownNavigationLabel(app.window()).isEmpty(); }, 10000));
    for (const LanguageStep& step : steps) {
        if (!step.setting && !systemIsEnglish)
            continue;
        const QString name = step.setting.value_or(QStringLiteral("system"));
        chooseLanguage(app.providers(), step.setting);
        ASSERT_EQ(app.homePage(), home.data()) << "the window was rebuilt for " << name.toStdString();
        EXPECT_EQ(home->scaffold()->title(), step.home) << name.toStdString();
        EXPECT_EQ(shownNavigationLabel(app.window()), step.home) << name.toStdString();
        EXPECT_EQ(home->layoutDirection(), step.direction) << name.toStdString();
        if (step.setting == QStringLiteral("fa")) {
            // The layouts turn on the next pass of the event loop.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            // save() returns false when the file cannot be written, so the screenshot directory
            // must exist for the test to pass.
            EXPECT_TRUE(app.window()->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/dashboard-persian.png")));
        }
    }
    chooseLanguage(app.providers(), QStringLiteral("en"));
}

#endif

}  // namespace
}  // namespace veskar
