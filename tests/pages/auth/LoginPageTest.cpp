/*
 * Exercises the login page through widget clicks and keys, with the fakes of AuthWorld behind it.
 * A test that needs a stored account saves it before open(), since the page loads it while
 * opening. A sign-in runs asynchronously, so tests wait for the button to stop being busy before
 * they read the error box or the stored account. The credential keeper is real, so what the page
 * stored is read back through the keeper's own load().
 */
#include "pages/auth/LoginPage.h"
#include "AuthFakes.h"
#include "AuthTestSupport.h"
#include "fakes/AwaitTask.h"
#include "pages/auth/AuthCard.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/auth/AuthField.h"
#include "pages/auth/LanguageMenuButton.h"
#include "pages/auth/ThemeMenuButton.h"
#include "pages/shared/AuthSubmitButton.h"
#include "panel/ApiService.h"
#include "widgets/IconButton.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "support/QtWaits.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

class LoginPageTest : public ::testing::Test {
protected:
    // Replaces the page of an earlier call and returns once the stored account is loaded, or after
    // about 2 seconds at most.
    LoginPage& open(int width = 500)
    {
        page = std::make_unique<LoginPage>(world.context());
        page->resize(width, 760);
        page->show();
        QSignalSpy loaded(page.get(), &LoginPage::credentialsLoadFinished);
        // The load may already be over by the time the spy exists; waiting then would miss the
        // signal and use up the full 2 seconds.
        if (!page->credentialsLoaded())
            loaded.wait(2000);
        return *page;
    }
    void fill(const QString& email, const QString& password)
    {
        page->emailField()->edit()->setText(email);
        page->passwordField()->edit()->setText(password);
    }
    SavedCredentials::Stored stored() { return awaitTask(world.credentials.load()); }

    // Declared before `page`, so the page is destroyed while the fakes it uses still exist.
    AuthWorld world;
    std::unique_ptr<LoginPage> page;
};

TEST_F(LoginPageTest, EmptyFieldsShowTheirMessagesAndSendNothing)
{
    open();
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    EXPECT_EQ(page->emailField()->message(), QStringLiteral("Please enter a valid email address"));
    EXPECT_EQ(page->passwordField()->message(), QStringLiteral("Please input password"));
    EXPECT_TRUE(world.flow.logins.isEmpty());
    // A field that is filled in loses its message at the next attempt; no check while typing.
    QTest::keyClicks(page->emailField()->edit(), QStringLiteral("no-at-sign"));
    // Typing alone leaves the old message; the next click checks again. The password is still
    // empty then, so no login is sent.
    EXPECT_FALSE(page->emailField()->message().isEmpty());
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(page->emailField()->message().isEmpty());
    EXPECT_TRUE(world.flow.logins.isEmpty());
}

TEST_F(LoginPageTest, ASuccessfulSignInKeepsWhatTheTickedBoxAsks)
{
    const struct {
        const char* name;
        QString box;  // object name of the box to tick, or empty
        // Order of the fields: e-mail, password, automatic login, remember.
        SavedCredentials::Stored stored;
    } cases[] = {
        {"auto login", QStringLiteral("autoLoginBox"),
            {QStringLiteral("ann@mail.com"), QStringLiteral("pw"), true, false}},
        {"remember me", QStringLiteral("rememberBox"), {QStringLiteral("ann@mail.com"), QString(), false, true}},
        {"neither", QString(), {}},
    };
    for (const auto& c : cases) {
        // An older remembered account gives each case the same start and something to overwrite.
        // For "neither" the expected record is empty, so the old account must be erased.
        awaitTask(world.credentials.save({QStringLiteral("old@x.io"), QStringLiteral("old"), false, true}));
        open();
        ASSERT_TRUE(page->rememberBox()->isChecked());
        // Unticks the restored box, which would otherwise lock the automatic login box.
        page->rememberBox()->click();
        if (!c.box.isEmpty())
            page->findChild<QCheckBox*>(c.box)->click();
        fill(QStringLiteral("ann@mail.com"), QStringLiteral("pw"));
        QTest::mouseClick(page->loginButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->loginButton()->isBusy());
        ASSERT_EQ(world.flow.logins.size(), 1) << c.name;
        EXPECT_EQ(world.flow.logins.first().first, QStringLiteral("ann@mail.com"));
        EXPECT_EQ(stored(), c.stored) << c.name;
        // The same world serves the next case, whose check expects a single login.
        world.flow.logins.clear();
    }
}

TEST_F(LoginPageTest, AFailedSignInShowsItsTextAndKeepsTheStoredAccount)
{
    const SavedCredentials::Stored before{QStringLiteral("kept@x.io"), QStringLiteral("kept"), true, false};
    awaitTask(world.credentials.save(before));
    open();
    world.flow.loginFailure = QStringLiteral("Exception: Request failed: wrong password");
    fill(QStringLiteral("ann@mail.com"), QStringLiteral("bad"));
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    QTRY_VERIFY(!page->loginButton()->isBusy());
    // The prefix "Exception: " is cut from the failure before it is shown.
    EXPECT_EQ(page->errorBox()->text(), QStringLiteral("Request failed: wrong password"));
    EXPECT_EQ(stored(), before);
    // A form check that fails later leaves the earlier failure in view.
    page->passwordField()->edit()->clear();
    // The empty password stops this attempt at the form check, so the error box isn't touched.
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    EXPECT_EQ(page->errorBox()->text(), QStringLiteral("Request failed: wrong password"));
}

TEST_F(LoginPageTest, WhileSigningInNeitherTheButtonNorEnterStartsAnotherAttempt)
{
    Gate gate;
    // The login call waits until gate.open(), which keeps the page in its signing-in state.
    world.flow.gate = &gate;
    open();
    fill(QStringLiteral("ann@mail.com"), QStringLiteral("pw"));
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(page->loginButton()->isBusy());
    EXPECT_FALSE(page->loginButton()->isEnabled());
    EXPECT_TRUE(page->loginButton()->text().isEmpty());
    QTest::mouseClick(page->loginButton(), Qt::LeftButton);
    EXPECT_EQ(world.flow.logins.size(), 1);
    // Enter reaches the page through the field rather than the button, so it is tried separately.
    QTest::keyClick(page->passwordField()->edit(), Qt::Key_Return);
    EXPECT_EQ(world.flow.logins.size(), 1);
    gate.open();
    QTRY_VERIFY(!page->loginButton()->isBusy());
    // Once the first attempt is over, Enter signs in again.
    QTest::keyClick(page->passwordField()->edit(), Qt::Key_Return);
    EXPECT_EQ(world.flow.logins.size(), 2);
    // The first open() isn't remembered, so the second attempt needs its own. It must finish here
    // because `gate` is local and goes away before the page.
    gate.open();
    QTRY_VERIFY(!page->loginButton()->isBusy());
}

TEST_F(LoginPageTest, OneTickedBoxDisablesTheOther)
{
    open();
    page->autoLoginBox()->click();
    EXPECT_TRUE(page->autoLoginBox()->isChecked());
    EXPECT_FALSE(page->rememberBox()->isEnabled());
    // click() does nothing on a disabled button, so the box stays unticked.
    page->rememberBox()->click();
    EXPECT_FALSE(page->rememberBox()->isChecked());
    page->autoLoginBox()->click();
    EXPECT_TRUE(page->rememberBox()->isEnabled());
}

TEST_F(LoginPageTest, TheStoredAccountFillsTheForm)
{
    // The e-mail is filled in for all three records, the password just when one of the two flags
    // is set: after sign-out "pw" is stored but the field stays empty.
    const struct {
        const char* name;
        SavedCredentials::Stored stored;
        QString email, password;
        bool remember, autoLogin;
    } cases[] = {
        {"after registration", {QStringLiteral("a@b.io"), QStringLiteral("pw12345678"), false, true},
            QStringLiteral("a@b.io"), QStringLiteral("pw12345678"), true, false},
        {"after sign-out", {QStringLiteral("a@b.io"), QStringLiteral("pw"), false, false}, QStringLiteral("a@b.io"),
            QString(), false, false},
        {"auto login", {QStringLiteral("a@b.io"), QStringLiteral("pw"), true, false}, QStringLiteral("a@b.io"),
            QStringLiteral("pw"), false, true},
    };
    for (const auto& c : cases) {
        awaitTask(world.credentials.save(c.stored));
        open();
        EXPECT_EQ(page->emailField()->text(), c.email) << c.name;
        EXPECT_EQ(page->passwordField()->text(), c.password) << c.name;
        EXPECT_EQ(page->rememberBox()->isChecked(), c.remember) << c.name;
        EXPECT_EQ(page->autoLoginBox()->isChecked(), c.autoLogin) << c.name;
    }
}

TEST_F(LoginPageTest, AnUnreadableStoreLeavesTheFormEmpty)
{
    awaitTask(world.credentials.save({QStringLiteral("a@b.io"), QStringLiteral("pw"), true, false}));
    // Set after the save, so the account is there and reading is what fails. The load still has to
    // report its end, or open() would wait in vain.
    world.secrets.failing = true;
    open();
    EXPECT_TRUE(page->credentialsLoaded());
    EXPECT_TRUE(page->emailField()->text().isEmpty());
    EXPECT_FALSE(page->autoLoginBox()->isChecked());
}

TEST_F(LoginPageTest, LayoutFollowsTheWindowWidth)
{
    const struct {
        int width;
        bool wide;
        // Compared for narrow windows: the card is 400 wide at 768 and at 500, but 360 in a window
        // of 400, which is 40 less than the window.
        int card;
    } cases[] = {{768, false, 400}, {769, true, 400}, {500, false, 400}, {400, false, 360}};
    for (const auto& c : cases) {
        open(c.width);
        EXPECT_EQ(page->isWide(), c.wide) << c.width;
        if (!c.wide) {
            EXPECT_EQ(page->card()->width(), c.card) << c.width;
        }
    }
    // Resizing across the breakpoint moves the same form.
    open(500);
    page->emailField()->edit()->setText(QStringLiteral("typed"));
    page->resize(1000, 700);
    EXPECT_TRUE(page->isWide());
    // The typed text survives, so the form keeps its content when the layout changes.
    EXPECT_EQ(page->emailField()->text(), QStringLiteral("typed"));
    EXPECT_TRUE(page->emailField()->isVisible());
}

TEST_F(LoginPageTest, LinksSwitchToRegistrationAndPasswordReset)
{
    open();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("registerLink")), Qt::LeftButton);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("forgotLink")), Qt::LeftButton);
    EXPECT_EQ(world.flow.calls, (QStringList{QStringLiteral("showRegister"), QStringLiteral("showResetPassword")}));
}

TEST_F(LoginPageTest, AChosenLanguageMovesTheThemeButtonAlong)
{
    open(900);
    for (const char* locale : {"zh_TW", "ru", "en"}) {
        AppSettingProps next = world.appSetting.value;
        next.locale = QString::fromLatin1(locale);
        world.appSetting.notifier.set(next);
        const QRect language = page->languageButton()->geometry();
        EXPECT_FALSE(page->languageButton()->label().isEmpty()) << locale;
        // QRect::right() is left + width - 1, hence the + 1; 25 is the gap. A language button at
        // 100 with width 60 puts the theme button at 185.
        EXPECT_EQ(page->themeButton()->x(), language.right() + 1 + 25) << locale;
    }
}

TEST_F(LoginPageTest, EyeButtonShowsAndHidesThePassword)
{
    open();
    // The eye lies inside the field, at its end.
    QLineEdit* edit = page->passwordField()->edit();
    // mapTo() requires `edit` to be an ancestor of the eye button, and gives the button's corner
    // in the field's coordinates.
    const QRect eye(page->passwordField()->eyeButton()->mapTo(edit, QPoint()),
        page->passwordField()->eyeButton()->size());
    EXPECT_TRUE(edit->rect().contains(eye));
    EXPECT_GT(eye.left(), edit->width() / 2);
    EXPECT_EQ(page->passwordField()->edit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(page->passwordField()->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(page->passwordField()->edit()->echoMode(), QLineEdit::Normal);
    QTest::mouseClick(page->passwordField()->eyeButton(), Qt::LeftButton);
    EXPECT_EQ(page->passwordField()->edit()->echoMode(), QLineEdit::Password);
}

}  // namespace
}  // namespace veskar
