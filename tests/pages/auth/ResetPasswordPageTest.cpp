/*
 * Runs the password reset page against the fakes in AuthWorld, from the field checks through the
 * request to the return to sign-in. The fixture builds and shows the page before each test, so a
 * test sets failures or gates on the panel just before it fills in and submits the form. Results
 * are read from the recorded resets and code requests, the flow's calls and the messages on the
 * page.
 */
#include "pages/auth/ResetPasswordPage.h"
#include "AuthFakes.h"
#include "AuthTestSupport.h"
#include "pages/auth/AuthErrorBox.h"
#include "pages/auth/AuthField.h"
#include "pages/auth/SendCodeButton.h"
#include "pages/shared/AuthSubmitButton.h"

#include <QLineEdit>
#include <QTest>

#include "support/QtWaits.h"

#include <gtest/gtest.h>

namespace veskar {
namespace {

class ResetPasswordPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = new ResetPasswordPage(world.context());
        window = std::make_unique<ToastWindow>(page);
        window->resize(480, 800);
        window->show();
    }
    void fill(const QString& email, const QString& code, const QString& password)
    {
        page->emailField()->edit()->setText(email);
        page->codeField()->edit()->setText(code);
        page->newPasswordField()->edit()->setText(password);
    }

    // Comes first so that it outlives the window and the page, which was built from its context.
    AuthWorld world;
    ResetPasswordPage* page = nullptr;
    std::unique_ptr<ToastWindow> window;
};

TEST_F(ResetPasswordPageTest, EmptyFieldsShowThreeMessages)
{
    QTest::mouseClick(page->resetButton(), Qt::LeftButton);
    EXPECT_EQ(page->emailField()->message(), QStringLiteral("Please enter a valid email address"));
    EXPECT_EQ(page->codeField()->message(), QStringLiteral("Please input the email code"));
    // The message for an empty password is the words "New password", not a sentence like the other
    // two.
    EXPECT_EQ(page->newPasswordField()->message(), QStringLiteral("New password"));
    EXPECT_TRUE(world.panel.resets.isEmpty());
}

TEST_F(ResetPasswordPageTest, ASuccessfulResetReturnsToSignInWithTheMessage)
{
    // A password of one character goes through: this page only asks that it isn't empty and sets
    // no minimum length, unlike registration.
    fill(QStringLiteral("ann@mail.com"), QStringLiteral("123456"), QStringLiteral("x"));
    // Return in the password field submits the form just as the button does.
    QTest::keyClick(page->newPasswordField()->edit(), Qt::Key_Return);
    // Going back to sign-in is the last step of a successful reset, so the request is already
    // recorded when this call appears.
    QTRY_COMPARE(world.flow.calls.size(), 1);
    const QString done = QStringLiteral("Password reset successfully, please login again");
    EXPECT_EQ(world.panel.resets,
        (QList<QStringList>{{QStringLiteral("ann@mail.com"), QStringLiteral("123456"), QStringLiteral("x")}}));
    EXPECT_EQ(world.flow.calls.first(), QStringLiteral("backToLogin:") + done);
    // The sign-in page it returns to shows the message; the page itself adds no second one.
    QTest::qWait(0);
    EXPECT_TRUE(window->toasts.isEmpty());
    // A reset stores no credentials; the user has to sign in with the new password.
    EXPECT_TRUE(world.secrets.secrets.isEmpty());
}

TEST_F(ResetPasswordPageTest, EnterWhileAResetRunsStartsNoSecond)
{
    Gate gate;
    // Keeps the first reset unfinished, so the second Return arrives while it is running.
    world.panel.gate = &gate;
    fill(QStringLiteral("ann@mail.com"), QStringLiteral("123456"), QStringLiteral("x"));
    QTest::keyClick(page->newPasswordField()->edit(), Qt::Key_Return);
    QTest::keyClick(page->newPasswordField()->edit(), Qt::Key_Return);
    // Counted while the gate is closed and again after it opens, so a second reset that was merely
    // queued would be caught as well.
    EXPECT_EQ(world.panel.resets.size(), 1);
    gate.open();
    QTRY_COMPARE(world.flow.calls.size(), 1);
    EXPECT_EQ(world.panel.resets.size(), 1);
}

TEST_F(ResetPasswordPageTest, AFailedResetShowsItsTextAndKeepsTheFields)
{
    world.panel.resetFailure = QStringLiteral("Exception: Failed to reset password: bad code");
    fill(QStringLiteral("ann@mail.com"), QStringLiteral("000000"), QStringLiteral("new-pass"));
    QTest::mouseClick(page->resetButton(), Qt::LeftButton);
    // Waits for the button to leave its busy state, which marks the end of the failed request.
    QTRY_VERIFY(!page->resetButton()->isBusy());
    EXPECT_EQ(page->errorBox()->text(), QStringLiteral("Failed to reset password: bad code"));
    // The rejected code stays in its field for the user to correct, and the page doesn't move on
    // to sign-in.
    EXPECT_EQ(page->codeField()->text(), QStringLiteral("000000"));
    EXPECT_TRUE(world.flow.calls.isEmpty());
}

TEST_F(ResetPasswordPageTest, SendingACodeNeedsAnAddressAndThenCountsDown)
{
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    // An empty address is refused here with the same text the email field uses, shown in the error
    // box.
    EXPECT_EQ(page->errorBox()->text(), QStringLiteral("Please enter a valid email address"));
    page->emailField()->edit()->setText(QStringLiteral("ann@mail.com"));
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(page->sendButton()->text(), QStringLiteral("60Seconds"));
    // The earlier complaint about the address is cleared once a code was sent.
    EXPECT_TRUE(page->errorBox()->text().isEmpty());
    // Pressing again while counting sends nothing.
    page->sendButton()->setEnabled(true);
    QTest::mouseClick(page->sendButton(), Qt::LeftButton);
    // The button was enabled by force, so the press does arrive; the count stays at one because
    // the running countdown itself refuses a new request.
    EXPECT_EQ(world.panel.codeRequests.size(), 1);
}

TEST_F(ResetPasswordPageTest, BackArrowGoesToSignInWithoutMessage)
{
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("backButton")), Qt::LeftButton);
    // Leaving by the arrow passes no message, unlike the return after a successful reset.
    EXPECT_EQ(world.flow.calls, QStringList{QStringLiteral("backToLogin:<none>")});
}

}  // namespace
}  // namespace veskar
