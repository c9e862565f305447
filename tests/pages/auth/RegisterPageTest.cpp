/*
 * Runs the registration page against the fakes in AuthWorld and checks both what the page shows
 * and what reaches the panel, the sign-in flow and the stored credentials. A test first sets the
 * panel's configuration or failure, then calls open(), which builds the page and lets it load.
 * Gates hold a fake request open so that the state in between can be checked. The countdown runs
 * on the world's scheduler, which the tests advance by hand.
 */
#include "pages/auth/RegisterPage.h"
#include "AuthFakes.h"
#include "AuthTestSupport.h"
#include "fakes/AwaitTask.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/auth/AuthField.h"
#include "pages/auth/SendCodeButton.h"
#include "pages/shared/AuthSubmitButton.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "support/QtWaits.h"
#include "support/TextDirection.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

class RegisterPageTest : public ::testing::Test {
protected:
    // Builds the page in a window and waits for its configuration, so settings on "world" that the
    // load depends on have to be made before the call.
    RegisterPage& open()
    {
        window = std::make_unique<ToastWindow>();
        page = new RegisterPage(world.context());
        window->layout()->addWidget(page);
        window->resize(480, 900);
        window->show();
        // Asked first because a spy sees only signals sent after it was made; if loading is
        // already over there is nothing to wait for. The wait gives up after 2000 ms without
        // failing, which the test with a closed gate relies on.
        if (page->isLoadingConfig()) {
            QSignalSpy loaded(page, &RegisterPage::configLoaded);
            loaded.wait(2000);
        }
        return *page;
    }
    void fill(const QString& email, const QString& password)
    {
        page->emailField()->edit()->setText(email);
        page->passwordField()->edit()->setText(password);
    }

    // Declared first so that it is destroyed last, after the window and the page that uses its
    // context. The page belongs to the window once it is in the layout, hence the plain pointer.
    AuthWorld world;
    std::unique_ptr<ToastWindow> window;
    RegisterPage* page = nullptr;
};

TEST_F(RegisterPageTest, ShowsTheLoadingViewUntilTheConfigurationArrives)
{
    Gate gate;
    world.panel.gate = &gate;
    open();
    EXPECT_TRUE(page->isLoadingConfig());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("configLoadingView"))->isVisible());
    EXPECT_FALSE(page->registerButton()->isVisible());
    // Taken off the panel before it opens, so only the request already waiting passes through it
    // and later calls aren't held.
    world.panel.gate = nullptr;
    gate.open();
    QTRY_VERIFY(!page->isLoadingConfig());
    EXPECT_TRUE(page->registerButton()->isVisible());
}

TEST_F(RegisterPageTest, AFailedConfigurationLeavesAUsableFormWithDefaults)
{
    world.panel.configFailure = QStringLiteral("offline");
    open();
    EXPECT_EQ(page->errorBox()->text(), QStringLiteral("Cannot get config, please try again later"));
    // Without a configuration the page asks for neither an email code nor a choice of ending, so
    // address and password are enough to register.
    EXPECT_FALSE(page->codeField()->isVisible());
    EXPECT_FALSE(page->suffixMenu()->isVisible());
    fill(QStringLiteral("ann@mail.com"), QStringLiteral("12345678"));
    QTest::mouseClick(page->registerButton(), Qt::LeftButton);
    // The login comes after the registration, so once it is recorded the registration can be
    // checked without a further wait.
    QTRY_COMPARE(world.flow.logins.size(), 1);
    ASSERT_EQ(world.panel.registrations.size(), 1);
    // The two unused values travel differently: the invitation code as an empty string, the email
    // code as nullopt.
    EXPECT_EQ(world.panel.registrations.first().inviteCode, QString());
    EXPECT_EQ(world.panel.registrations.first().emailCode, std::nullopt);
}

// Esc leaves the form for sign-in as its back arrow does, wherever the focus is on it.
TEST_F(RegisterPageTest, EscLeadsBackToSignInFromTheForm)
{
    open();
    QSignalSpy back(page, &RegisterPage::backRequested);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The casts give the list one element type, as the edits and the button are of different
    // classes.
    for (QWidget* focused : {static_cast<QWidget*>(page->emailField()->edit()),
             static_cast<QWidget*>(page->passwordField()->edit()), static_cast<QWidget*>(page->registerButton())}) {
        focused->setFocus();
        QTest::keyClick(focused, Qt::Key_Escape);
    }
    // One signal for each of the three places that had the focus; a key handled twice would raise
    // the count.
    EXPECT_EQ(back.count(), 3);
}

// Under a Persian layout an address end reads "@a.com", its "@" in front, as in English.
TEST_F(RegisterPageTest, TheAddressEndsReadLeftToRightInAPersianLayout)
{
    // The second suffix comes without its "@", and the menu is still expected to show "@b.org".
    world.panel.config = Json::parse(R"({"email_whitelist_suffix": ["@a.com", "b.org"]})");
    open();
    const QStringList ends{QStringLiteral("@a.com"), QStringLiteral("@b.org")};
    ASSERT_EQ(page->suffixMenu()->count(), ends.size());
    for (int i = 0; i < ends.size(); ++i) {
        // Compares how the texts are painted, not their characters: the item in a right-to-left
        // layout has to look like the plain end in a left-to-right one.
        EXPECT_EQ(test::paintedAtTheRight(page->suffixMenu()->itemText(i), Qt::RightToLeft),
            test::paintedAtTheRight(ends[i], Qt::LeftToRight))
            << ends[i].toStdString();
    }
}

TEST_F(RegisterPageTest, ARegistrationKeepsTheAccountAndSignsIn)
{
    world.panel.config = Json::parse(R"({"email_whitelist_suffix": ["@a.com", "@b.org"], "is_invite_force": 1})");
    open();
    EXPECT_TRUE(page->suffixMenu()->isVisible());
    EXPECT_EQ(page->inviteField()->findChild<QLabel*>(QStringLiteral("inviteCaption"))->text(),
        QStringLiteral("Invitation code (required)"));
    QTest::keyClicks(page->emailField()->edit(), QStringLiteral("ann@ignored.net"));
    // Changing the index in code doesn't emit textActivated, which Qt keeps for choices by the
    // user, so the signal is emitted by hand below.
    page->suffixMenu()->setCurrentIndex(1);
    // What the menu hands on is the text it shows; the address is made of the suffix alone.
    emit page->suffixMenu()->textActivated(page->suffixMenu()->itemText(1));
    page->passwordField()->edit()->setText(QStringLiteral("12345678"));
    // The first press stops at the missing invitation code, and nothing is sent. Only the second
    // press, with the code filled in, registers.
    QTest::mouseClick(page->registerButton(), Qt::LeftButton);
    EXPECT_EQ(page->inviteField()->message(), QStringLiteral("Please input the invitation code"));
    EXPECT_TRUE(world.panel.registrations.isEmpty());
    page->inviteField()->edit()->setText(QStringLiteral("GIFT"));
    QTest::mouseClick(page->registerButton(), Qt::LeftButton);
    QTRY_COMPARE(world.flow.logins.size(), 1);
    EXPECT_EQ(world.panel.registrations.first().email, QStringLiteral("ann@b.org"));
    EXPECT_EQ(world.flow.logins.first(), qMakePair(QStringLiteral("ann@b.org"), QStringLiteral("12345678")));
    EXPECT_EQ(awaitTask(world.credentials.load()),
        (SavedCredentials::Stored{QStringLiteral("ann@b.org"), QStringLiteral("12345678"), false, true}));
}

TEST_F(RegisterPageTest, EnterWhileARegistrationRunsStartsNoSecond)
{
    world.panel.config = Json::parse(R"({"is_email_verify": 1})");
    open();
    Gate gate;
    // Holds the login, which follows the registration, so the page is still busy when Return is
    // pressed for the second time.
    world.flow.gate = &gate;
    fill(QStringLiteral("ann@mail.com"), QStringLiteral("12345678"));
    page->codeField()->edit()->setText(QStringLiteral("123456"));
    QTest::keyClick(page->codeField()->edit(), Qt::Key_Return);
    QTRY_COMPARE(world.flow.logins.size(), 1);
    QTest::keyClick(page->codeField()->edit(), Qt::Key_Return);
    gate.open();
    // The counts are read only after the page has come to rest, so a second attempt started late
    // would be seen too.
    QTRY_VERIFY(!page->registerButton()->isBusy());
    EXPECT_EQ(world.panel.registrations.size(), 1);
    EXPECT_EQ(world.flow.logins.size(), 1);
}

TEST_F(RegisterPageTest, AFailedRegistrationStoresNothingAndSignsNobodyIn)
{
    world.panel.registerFailure = QStringLiteral("Exception: Request failed: taken");
    open();
    fill(QStringLiteral("ann@mail.com"), QStringLiteral("12345678"));
    QTest::mouseClick(page->registerButton(), Qt::LeftButton);
    QTRY_VERIFY(!page->registerButton()->isBusy());
    // The leading "Exception: " of the failure isn't shown to the user.
    EXPECT_EQ(page->errorBox()->text(), QStringLiteral("Request failed: taken"));
    EXPECT_TRUE(world.flow.logins.isEmpty());
    // Credentials may be stored only once the registration has succeeded.
    EXPECT_TRUE(world.secrets.secrets.isEmpty());
}

TEST_F(RegisterPageTest, FieldChecksRunOnlyOnRegister)
{
    world.panel.config = Json::parse(R"({"is_email_verify": 1})");
    open();
    // A domain without a dot isn't accepted, but no message may appear while the user is still
    // typing.
    QTest::keyClicks(page->emailField()->edit(), QStringLiteral("ann@localhost"));
    EXPECT_TRUE(page->emailField()->message().isEmpty());
    // Seven characters, one short of the minimum of eight.
    page->passwordField()->edit()->setText(QStringLiteral("1234567"));
    QTest::mouseClick(page->registerButton(), Qt::LeftButton);
    // One press reports all three fields together; the checks don't stop at the first bad one.
    EXPECT_EQ(page->emailField()->message(), QStringLiteral("Please enter a valid email address"));
    EXPECT_EQ(page->passwordField()->message(), QStringLiteral("Password must be at least 8 characters"));
    EXPECT_EQ(page->codeField()->message(), QStringLiteral("Please input the email code"));
    EXPECT_TRUE(world.panel.registrations.isEmpty());
}

TEST_F(RegisterPageTest, TheSendButtonCountsDownAfterACodeWasSent)
{
    world.panel.config = Json::parse(R"({"is_email_verify": 1})");
    open();
    ASSERT_TRUE(page->codeField()->isVisible());
    // With no address the press ends in a message, and no request reaches the panel.
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    EXPECT_EQ(page->errorBox()->text(), QStringLiteral("Please input email"));
    EXPECT_TRUE(world.panel.codeRequests.isEmpty());

    Gate gate;
    // Set only after open(), so the configuration load isn't held and the gate catches the code
    // request alone.
    world.panel.gate = &gate;
    page->emailField()->edit()->setText(QStringLiteral(" ann@mail.com "));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    // While the request runs both buttons wait.
    EXPECT_FALSE(page->sendButton()->isEnabled());
    EXPECT_FALSE(page->registerButton()->isEnabled());
    EXPECT_TRUE(page->errorBox()->text().isEmpty());
    gate.open();
    // The countdown begins when the request has succeeded, not when the button is pressed.
    QTRY_COMPARE(page->sendButton()->text(), QStringLiteral("60Seconds"));
    // The spaces around the typed address are gone by the time it reaches the panel.
    EXPECT_EQ(world.panel.codeRequests, QStringList{QStringLiteral("ann@mail.com")});
    EXPECT_EQ(window->snackbar(), QStringLiteral("Email code sent successfully, please check your email"));
    EXPECT_TRUE(window->toasts.isEmpty());
    EXPECT_FALSE(page->sendButton()->isEnabled());
    EXPECT_TRUE(page->registerButton()->isEnabled());
    // Counting from 60, the text reads 0 after sixty seconds, and one more second is needed before
    // "Send" returns and the button can be used.
    world.scheduler.advance(std::chrono::seconds(60));
    EXPECT_EQ(page->sendButton()->text(), QStringLiteral("0Seconds"));
    world.scheduler.advance(std::chrono::seconds(1));
    EXPECT_EQ(page->sendButton()->text(), QStringLiteral("Send"));
    EXPECT_TRUE(page->sendButton()->isEnabled());
}

TEST_F(RegisterPageTest, AFailedCodeRequestStartsNoCountdown)
{
    world.panel.config = Json::parse(R"({"is_email_verify": 1})");
    world.panel.sendFailure = QStringLiteral("Exception: Request failed: slow down");
    open();
    page->emailField()->edit()->setText(QStringLiteral("ann@mail.com"));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(page->errorBox()->text(), QStringLiteral("Request failed: slow down"));
    // After a failure the button is ready for another try at once, with no wait.
    EXPECT_EQ(page->sendButton()->text(), QStringLiteral("Send"));
    EXPECT_TRUE(page->sendButton()->isEnabled());
}

TEST_F(RegisterPageTest, BackGoesToTheSignInPage)
{
    open();
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("backToLoginLink")), Qt::LeftButton);
    EXPECT_EQ(world.flow.calls, QStringList{QStringLiteral("backToLogin:<none>")});
}

TEST_F(RegisterPageTest, LeavingDuringTheCountdownEndsIt)
{
    world.panel.config = Json::parse(R"({"is_email_verify": 1})");
    open();
    page->emailField()->edit()->setText(QStringLiteral("ann@mail.com"));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    // The running countdown holds exactly one armed timer in the scheduler.
    QTRY_COMPARE(world.scheduler.armedCount(), 1u);
    // Destroying the window destroys the page with it, so "page" must not be used from here on. A
    // timer left armed would later call into the deleted page.
    window.reset();
    EXPECT_EQ(world.scheduler.armedCount(), 0u);
}

}  // namespace
}  // namespace veskar
