#include "AuthFakes.h"
#include "AuthTestSupport.h"
#include "pages/auth/AuthField.h"
#include "pages/auth/CornerMenuButton.h"
#include "pages/auth/LanguageMenuButton.h"
#include "pages/auth/LoginInfoPanel.h"
#include "pages/auth/LoginPage.h"
#include "pages/auth/RegisterPage.h"
#include "pages/auth/ResetPasswordPage.h"
#include "pages/auth/ThemeMenuButton.h"
#include "pages/shared/AuthSubmitButton.h"
#include "widgets/IconButton.h"
#include "widgets/IconView.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The signed-out screens in Persian: the pages mirror, and what sits in a corner or at an end
// of a control moves with them.

/// Persian texts and a right-to-left layout for one test; English, left to right, afterwards.
class ScopedPersian {
public:
    ScopedPersian()
    {
        CatalogueRuntime::instance().load(LocaleRecord{QStringLiteral("fa"), std::nullopt, std::nullopt});
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    }
    ~ScopedPersian()
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        CatalogueRuntime::instance().load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }
    ScopedPersian(const ScopedPersian&) = delete;
    ScopedPersian& operator=(const ScopedPersian&) = delete;
};

QString rtlShotPath(const QString& name)
{
    return QDir(QStringLiteral(VESKAR_AUTH_SCREENSHOTS)).filePath(name + QStringLiteral(".png"));
}

QRect within(QWidget* widget, QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// The leading icon of a field's text box, drawn inside it.
QRect leadingIcon(const AuthField& field)
{
    for (IconView* icon : field.edit()->findChildren<IconView*>()) {
        if (icon->isVisible())
            return icon->geometry();
    }
    return {};
}

// The columns of a button's label (icon and text) that differ from its fill, left to right:
// the runs of painted columns with the gaps between them.
QList<std::pair<int, int>> paintedRuns(const QImage& image, const QColor& fill)
{
    QList<std::pair<int, int>> runs;
    for (int x = 0; x < image.width(); ++x) {
        bool painted = false;
        for (int y = image.height() / 4; y < image.height() * 3 / 4 && !painted; ++y)
            painted = colourDistance(image.pixelColor(x, y), fill) > 60;
        if (!painted)
            continue;
        if (!runs.isEmpty() && x - runs.last().second <= 3)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

// The icon (where the button has one) and the text of a submit button sit together in its
// middle: the gap between the icon and the first letter is small and the label is centred.
void expectLabelTogether(AuthSubmitButton* button, const std::string& name)
{
    const QImage image = button->grab().toImage();
    const QColor fill = image.pixelColor(button->width() / 2, 3);
    const QList<std::pair<int, int>> runs = paintedRuns(image, fill);
    ASSERT_FALSE(runs.isEmpty()) << name;
    int widest = 0;
    for (qsizetype i = 1; i < runs.size(); ++i)
        widest = std::max(widest, runs[i].first - runs[i - 1].second);
    EXPECT_LE(widest, 16) << name << ": the icon and the text drift apart";
    const int left = runs.first().first;
    const int right = button->width() - 1 - runs.last().second;
    EXPECT_LE(std::abs(left - right), 8) << name << ": the label is not centred";
}

// The eye of a password field sits at the field's end, away from the leading icon, and the
// text stops short of both.
void expectEyeAtTheEnd(AuthField* field, const std::string& name)
{
    const QRect eye = field->eyeButton()->geometry();
    const QRect lock = leadingIcon(*field);
    ASSERT_FALSE(lock.isEmpty()) << name;
    EXPECT_FALSE(eye.intersects(lock)) << name << ": the eye lies over the leading icon";
    EXPECT_LT(eye.right(), field->edit()->width() / 2) << name << ": the end of a right-to-left field is its left";
    const QMargins margins = field->edit()->textMargins();
    EXPECT_GE(margins.left(), eye.width()) << name;
    EXPECT_GE(margins.right(), lock.width()) << name;
    EXPECT_GE(lock.left(), field->edit()->width() / 2) << name << ": the start of a right-to-left field is its right";
}

// The sign-in page's painted texts read in their own direction: under a right-to-left layout
// the Latin rights line keeps its final period on the right, so an English panel looks the
// same either way (every text on it is centred).
TEST(LoginInfoPanelTest, LatinTextsReadTheSameRightToLeft)
{
    const auto panel = [] {
        auto made = std::make_unique<LoginInfoPanel>();
        made->setTexts(QStringLiteral("Safe and efficient network management tool"),
            QStringLiteral("Copyright \u00a9 2026 All rights reserved."));
        made->resize(360, 560);
        return made;
    };
    const QImage leftToRight = shownInDirection(Qt::LeftToRight, panel);
    const QImage rightToLeft = shownInDirection(Qt::RightToLeft, panel);
    ASSERT_EQ(leftToRight.size(), rightToLeft.size());
    EXPECT_EQ(differingPixels(leftToRight, rightToLeft), 0);
}

class RightToLeftTest : public ::testing::TestWithParam<Brightness> {
protected:
    QString suffix() const
    {
        return GetParam() == Brightness::dark ? QStringLiteral("-dark") : QStringLiteral("-light");
    }
    ScopedTheme theme{Theme::make(kPurpleSeed, GetParam())};
    ScopedPersian persian;
    AuthWorld world;
};

TEST_P(RightToLeftTest, TheSignInPageMirrorsItsCornerButtonsSubmitButtonAndEye)
{
    // Chosen, so the language button shows its label beside its icon.
    world.appSetting.value.locale = QStringLiteral("fa");
    for (const auto& [name, width, height] :
        {std::tuple{"login-rtl-wide", 1100, 720}, {"login-rtl-narrow", 420, 820}}) {
        ToastWindow window(new LoginPage(world.context()));
        window.resize(width, height);
        window.show();
        auto* page = window.findChild<LoginPage*>();
        QSignalSpy loaded(page, &LoginPage::credentialsLoadFinished);
        loaded.wait(2000);
        QCoreApplication::processEvents();
        const QRect language = page->languageButton()->geometry();
        const QRect themeButton = page->themeButton()->geometry();
        // The language button takes the corner the text starts from, the theme button follows it.
        EXPECT_GT(language.left(), page->width() / 2) << name;
        EXPECT_EQ(page->width() - 1 - language.right(), language.top()) << name << ": the corner's margin";
        EXPECT_LT(themeButton.right(), language.left()) << name;
        EXPECT_EQ(themeButton.top(), language.top()) << name;
        if (width > 1000) {
            // Over the artwork, where their white shows.
            const QRect art = within(page->findChild<LoginInfoPanel*>(), page);
            EXPECT_TRUE(art.contains(language)) << name;
            EXPECT_TRUE(art.contains(themeButton)) << name;
        }
        expectLabelTogether(page->loginButton(), name);
        expectEyeAtTheEnd(page->passwordField(), name);
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(rtlShotPath(QLatin1String(name) + suffix())));
    }
}

TEST_P(RightToLeftTest, TheRegistrationAndResetPagesMirrorTheirSubmitButtonAndEye)
{
    world.panel.config = Json::parse(R"({"is_email_verify": 1, "is_invite_force": 0})");
    {
        ToastWindow window(new RegisterPage(world.context()));
        window.resize(1100, 900);
        window.show();
        auto* page = window.findChild<RegisterPage*>();
        if (page->isLoadingConfig()) {
            QSignalSpy loaded(page, &RegisterPage::configLoaded);
            loaded.wait(2000);
        }
        QCoreApplication::processEvents();
        expectLabelTogether(page->registerButton(), "register");
        expectEyeAtTheEnd(page->passwordField(), "register");
        EXPECT_TRUE(window.grab().save(rtlShotPath(QStringLiteral("register-rtl") + suffix())));
    }
    {
        ToastWindow window(new ResetPasswordPage(world.context()));
        window.resize(1100, 800);
        window.show();
        auto* page = window.findChild<ResetPasswordPage*>();
        QCoreApplication::processEvents();
        expectLabelTogether(page->resetButton(), "reset");
        expectEyeAtTheEnd(page->newPasswordField(), "reset");
        EXPECT_TRUE(window.grab().save(rtlShotPath(QStringLiteral("reset-rtl") + suffix())));
    }
}

TEST_P(RightToLeftTest, TheBackArrowOfTheGradientPagesPointsTheOtherWay)
{
    ToastWindow window(new ResetPasswordPage(world.context()));
    window.resize(420, 820);
    window.show();
    QCoreApplication::processEvents();
    auto* back = window.findChild<IconButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_GT(back->mapTo(&window, QPoint(0, 0)).x(), window.width() / 2) << "in the corner the text starts from";
    const QImage rightToLeft = picture(*back, false);
    back->setLayoutDirection(Qt::LeftToRight);
    const QImage leftToRight = picture(*back, false);
    EXPECT_NE(rightToLeft, leftToRight);
    EXPECT_EQ(rightToLeft, leftToRight.mirrored(true, false));
}

TEST_P(RightToLeftTest, APageTurnsWhenTheDirectionChangesWhileItIsOpen)
{
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    ToastWindow window(new LoginPage(world.context()));
    window.resize(1100, 720);
    window.show();
    auto* page = window.findChild<LoginPage*>();
    QCoreApplication::processEvents();
    EXPECT_LT(page->languageButton()->x(), page->width() / 2);
    EXPECT_GT(page->passwordField()->eyeButton()->x(), page->passwordField()->edit()->width() / 2);
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QCoreApplication::processEvents();
    EXPECT_GT(page->languageButton()->x(), page->width() / 2);
    expectEyeAtTheEnd(page->passwordField(), "turned");
}

// The sign-in button's arrow goes in towards the line's end: right to left it points the other
// way, also when the direction changes while the page is open.
TEST_P(RightToLeftTest, TheSignInArrowPointsTheOtherWay)
{
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    ToastWindow window(new LoginPage(world.context()));
    window.resize(1100, 720);
    window.show();
    auto* page = window.findChild<LoginPage*>();
    QCoreApplication::processEvents();
    const auto arrow = [page] {
        return page->loginButton()->icon().pixmap(QSize(20, 20), 2.0).toImage();
    };
    const QImage leftToRight = arrow();
    ASSERT_FALSE(leftToRight.isNull());
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    QCoreApplication::processEvents();
    const QImage rightToLeft = arrow();
    EXPECT_NE(rightToLeft, leftToRight);
    EXPECT_EQ(rightToLeft, leftToRight.mirrored(true, false));
    // A page made right to left starts so.
    ToastWindow again(new LoginPage(world.context()));
    again.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(again.findChild<LoginPage*>()->loginButton()->icon().pixmap(QSize(20, 20), 2.0).toImage(), rightToLeft);
}

// A corner menu drops under its button and grows towards the page's middle: right to left, its
// right edge is the button's, so it stays over the window instead of spilling past its edge.
TEST_P(RightToLeftTest, TheCornerMenusOpenTowardsThePage)
{
    world.appSetting.value.locale = QStringLiteral("fa");
    ToastWindow window(new LoginPage(world.context()));
    // Narrow, so a menu spilling past the button's edge still fits on the screen and is not
    // pulled back by the screen's edge.
    window.resize(420, 560);
    window.move(0, 0);
    window.show();
    auto* page = window.findChild<LoginPage*>();
    for (CornerMenuButton* button :
        {static_cast<CornerMenuButton*>(page->languageButton()), static_cast<CornerMenuButton*>(page->themeButton())}) {
        button->click();
        QCoreApplication::processEvents();
        QMenu* menu = button->openMenu();
        ASSERT_NE(menu, nullptr) << button->objectName().toStdString();
        const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_EQ(menu->geometry().right(), global.right()) << button->objectName().toStdString();
        EXPECT_GT(menu->geometry().top(), global.bottom()) << button->objectName().toStdString();
        menu->close();
        QCoreApplication::processEvents();
    }
}

INSTANTIATE_TEST_SUITE_P(Brightnesses, RightToLeftTest, ::testing::Values(Brightness::light, Brightness::dark),
    [](const auto& shown) { return shown.param == Brightness::dark ? std::string("dark") : std::string("light"); });

}  // namespace
}  // namespace veskar
