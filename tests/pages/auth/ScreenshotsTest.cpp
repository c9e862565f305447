/*
 * Draws the signed-out screens, the root shell's first-synchronisation card and the gateway probe
 * dialog as real widgets and writes them as PNG files, once per brightness. A test usually builds
 * its page from the fixture's AuthWorld, shows it at a set size, lets it load and hands it to
 * save(), which grabs, checks and stores the picture. Nothing is compared with a stored reference:
 * a test fails on too few colours, a file that can't be written, or a direct check on a menu or
 * scroll bar.
 */
#include "AuthFakes.h"
#include "AuthTestSupport.h"
#include "pages/auth/AppRootShell.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/auth/AuthLook.h"
#include "pages/auth/GatewayProbeConfirmDialog.h"
#include "pages/auth/LoginPage.h"
#include "pages/auth/RegisterPage.h"
#include "pages/auth/ResetPasswordPage.h"
#include "pages/auth/ThemeMenuButton.h"
#include "widgets/CommonScrollBar.h"
#include "widgets/Navigator.h"

#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace veskar {
namespace {

// Pictures of the signed-out screens, wide and narrow, light and dark, for a look; each must
// show more than one colour (an empty or black picture means the screen drew nothing).
struct Shot {
    // Stem of the file name; suffix() is added to it, so the light and dark runs don't overwrite
    // each other.
    const char* name;
    int width;
    int height;
};

// VESKAR_AUTH_SCREENSHOTS has to be defined as a string literal for QStringLiteral to accept it.
// The folder isn't created here, so when it is missing the write fails and the caller's
// EXPECT_TRUE reports it.
QString shotPath(const QString& name)
{
    return QDir(QStringLiteral(VESKAR_AUTH_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

// Samples every seventh pixel both ways, which is enough to tell a drawn screen from a blank one:
// 1100 x 720 gives 158 x 103 samples. An image without pixels gives 0.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    return static_cast<int>(colours.size());
}

void save(QWidget& widget, const QString& name)
{
    // Runs pending layout and paint work first, so that the grab shows the widget's latest state.
    QCoreApplication::processEvents();
    const QImage image = widget.grab().toImage();
    EXPECT_GT(distinctColours(image), 20) << name.toStdString();
    EXPECT_TRUE(image.save(shotPath(name))) << name.toStdString();
}

class ScreenshotsTest : public ::testing::TestWithParam<Brightness> {
protected:
    QString suffix() const
    {
        return GetParam() == Brightness::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    }
    // Members are built in this order and destroyed in reverse, so the theme is in force before
    // the world exists and until it is gone.
    ScopedTheme theme{Theme::make(kPurpleSeed, GetParam())};
    AuthWorld world;
};

TEST_P(ScreenshotsTest, SignInPage)
{
    for (const Shot shot : {Shot{"login-wide", 1100, 720}, Shot{"login-narrow", 420, 820}}) {
        ToastWindow window(new LoginPage(world.context()));
        window.resize(shot.width, shot.height);
        window.show();
        auto* page = window.findChild<LoginPage*>();
        QSignalSpy loaded(page, &LoginPage::credentialsLoadFinished);
        // Gives up after two seconds, and the result isn't checked: the picture is taken either
        // way.
        loaded.wait(2000);
        page->errorBox()->setText(QStringLiteral("Request failed: wrong password"));
        // The narrow picture shows a ticked box and the other one disabled beside it.
        if (shot.width < AuthLook::kWideWidth)
            page->autoLoginBox()->click();
        save(window, QLatin1String(shot.name) + suffix());
    }
}

TEST_P(ScreenshotsTest, CornerMenus)
{
    // A chosen language with a long label beside the theme button, and the theme menu open.
    world.appSetting.value.locale = QStringLiteral("zh_TW");
    // The stored mode follows the test's parameter, so the setting agrees with the colours the
    // fixture's theme draws.
    world.themeSetting.value.themeMode = GetParam() == Brightness::dark ? ThemeMode::dark : ThemeMode::light;
    ToastWindow window(new LoginPage(world.context()));
    window.resize(1100, 720);
    window.show();
    auto* page = window.findChild<LoginPage*>();
    save(window, QStringLiteral("login-language") + suffix());
    QTest::mouseClick(page->themeButton(), Qt::LeftButton);
    // The menu is a popup with a window of its own, so a grab of the page's window would not
    // contain it; it is pictured alone.
    QMenu* menu = page->themeButton()->openMenu();
    ASSERT_NE(menu, nullptr);
    menu->adjustSize();
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->grab().save(shotPath(QStringLiteral("theme-menu") + suffix())));
    menu->close();
}

TEST_P(ScreenshotsTest, RegistrationPage)
{
    world.panel.config = Json::parse(
        R"({"is_email_verify": 1, "is_invite_force": 0, "email_whitelist_suffix": ["@mail.com", "@corp.net"]})");
    // The short one is the window's first size, where the form scrolls.
    for (const Shot shot :
        {Shot{"register-wide", 1100, 820}, Shot{"register-narrow", 420, 900}, Shot{"register-short", 900, 600}}) {
        ToastWindow window(new RegisterPage(world.context()));
        window.resize(shot.width, shot.height);
        window.show();
        auto* page = window.findChild<RegisterPage*>();
        // Waits just while the load is running: a signal sent before the spy existed would not
        // come again, and the wait would last its full two seconds.
        if (page->isLoadingConfig()) {
            QSignalSpy loaded(page, &RegisterPage::configLoaded);
            loaded.wait(2000);
        }
        save(window, QLatin1String(shot.name) + suffix());
    }
}

TEST_P(ScreenshotsTest, PasswordResetPage)
{
    for (const Shot shot : {Shot{"reset-wide", 1100, 760}, Shot{"reset-narrow", 420, 820}}) {
        ToastWindow window(new ResetPasswordPage(world.context()));
        window.resize(shot.width, shot.height);
        window.show();
        save(window, QLatin1String(shot.name) + suffix());
    }
}

// At the window's first size the forms scroll: their scroll bar is the kit's, drawn over the
// page's gradient, not a black column.
TEST_P(ScreenshotsTest, AFormThatScrollsShowsTheKitsScrollBarOverTheGradient)
{
    // Factories instead of finished pages, so each page is made in its own pass and goes straight
    // into that pass's window.
    const std::vector<std::pair<const char*, std::function<QWidget*()>>> pages = {
        {"registration",
            [this] {
                return new RegisterPage(world.context());
            }},
        {"password reset",
            [this] {
                return new ResetPasswordPage(world.context());
            }},
    };
    for (const auto& [name, make] : pages) {
        ToastWindow window(make());
        window.resize(900, 480);
        window.show();
        QCoreApplication::processEvents();
        auto* scroll = window.findChild<QScrollArea*>(QStringLiteral("authScroll"));
        ASSERT_NE(scroll, nullptr) << name;
        QScrollBar* bar = scroll->verticalScrollBar();
        // Stops here if the form fits, since the strip measured below means nothing for a hidden
        // bar.
        ASSERT_TRUE(bar->isVisible()) << name << ": the form should scroll at this size";
        EXPECT_NE(qobject_cast<CommonScrollBar*>(bar), nullptr) << name;
        const QImage image = window.grab().toImage();
        // The bar's rectangle in window coordinates, because the image is of the whole window. It
        // matches the image as long as one logical pixel is one image pixel.
        const QRect strip(bar->mapTo(&window, QPoint(0, 0)), bar->size());
        int black = 0;
        // QRect's bottom and right are the last pixels inside, hence <=.
        for (int y = strip.top(); y <= strip.bottom(); ++y) {
            for (int x = strip.left(); x <= strip.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // A pixel counts as black when its brightest channel is below 40: (39, 39, 39)
                // counts, (0, 0, 40) doesn't.
                black += std::max({c.red(), c.green(), c.blue()}) < 40 ? 1 : 0;
            }
        }
        EXPECT_EQ(black, 0) << name;
    }
}

TEST_P(ScreenshotsTest, FirstSynchronisationCardAndProbeDialog)
{
    AppRootShell root(AuthShell::pagesOf(world.context()), [](QWidget* parent) { return new QWidget(parent); });
    root.resize(900, 640);
    root.show();
    RootView view;
    view.content = RootView::Content::home;
    view.firstSync = FirstSyncView{FirstSyncPhase::failed, QStringLiteral("HTTP 502 from the subscription address")};
    root.render(view);
    save(root, QStringLiteral("first-sync") + suffix());

    // Takes over from the fixture's theme for the rest of the test, with route tokens meant for
    // instant transitions. The card above is already saved with the ordinary ones.
    ScopedTheme instant(Theme::make(kPurpleSeed, GetParam()).withTokens(instantRoutes().tokens()));
    Navigator navigator;
    navigator.resize(900, 640);
    navigator.show();
    // The answer isn't awaited: the dialog has to stay open while its picture is taken.
    QCoro::Task<std::optional<bool>> asking = GatewayProbeConfirmDialog::show(navigator,
        GatewayProbePrompt{QStringLiteral("Connection timed out"), GatewayNetworkContext::tunnel});
    navigator.finishTransitions();
    save(navigator, QStringLiteral("probe-dialog") + suffix());
    // Takes the dialog off and completes its leaving while the navigator and the task still exist.
    navigator.maybePop();
    navigator.finishTransitions();
}

INSTANTIATE_TEST_SUITE_P(Brightnesses, ScreenshotsTest, ::testing::Values(Brightness::light, Brightness::dark),
    [](const auto& shown) { return shown.param == Brightness::dark ? std::string("dark") : std::string("light"); });

}  // namespace
}  // namespace veskar
