/*
 * Drives AppRootShell the way the application state would: each test renders a series of RootView
 * values and checks which pages, layers and messages result. The fixture puts one shell in a
 * ToastWindow, and its render() applies a view, switches off the inner cross-fade and runs pending
 * events, so checks can follow at once. The shell keeps its state between renders, so the order of
 * the calls within a test matters: much of what is checked is whether a widget is kept, replaced
 * or let go, and whether a message is shown again.
 */
#include "AuthFakes.h"
#include "AuthTestSupport.h"
#include "pages/auth/AppRootShell.h"
#include "pages/auth/AuthShell.h"
#include "pages/auth/BusyLayer.h"
#include "pages/auth/CrossFadeHost.h"
#include "pages/auth/FirstSyncLayer.h"
#include "pages/auth/LoginPage.h"
#include "pages/auth/RegisterPage.h"
#include "pages/auth/ResetPasswordPage.h"
#include "widgets/MessageStack.h"
#include "widgets/Snackbar.h"
#include "widgets/SplashStatusPanel.h"
#include "widgets/SplashView.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

class ShellsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = new AppRootShell(AuthShell::pagesOf(world.context()), [](QWidget* parent) {
            // A plain label serves as the home page; the tests need no more than its identity and
            // its place under the layers.
            auto* home = new QLabel(QStringLiteral("home"), parent);
            home->setObjectName(QStringLiteral("home"));
            return home;
        });
        // With no fade a switch of content needs no waiting. The signed-out shell has its own
        // host, which render() sets.
        root->host()->setDuration(0);
        window = std::make_unique<ToastWindow>(root);
        window->resize(900, 700);
        window->show();
    }
    void render(const RootView& view)
    {
        root->render(view);
        // The signed-out shell is null until a view asks for it, so its fade can't be switched off
        // in SetUp(). It is set after each render, which also covers a shell made anew.
        if (AuthShell* auth = root->authShell())
            auth->host()->setDuration(0);
        QCoreApplication::processEvents();
    }
    // Leaves content at its default, which is the start-up screen. The failed flag fills two
    // arguments of the status, and the tests read the outcome back through showsRetry().
    static RootView splash(QStringList lines, bool failed = false, QString details = {})
    {
        RootView v;
        v.splash = SplashStatus(std::move(lines), failed, std::move(details), failed);
        return v;
    }
    static RootView auth(AuthScreen screen, std::optional<QString> message = std::nullopt)
    {
        RootView v;
        v.content = RootView::Content::auth;
        v.authScreen = screen;
        v.authMessage = std::move(message);
        return v;
    }

    // Clears what is on show, so that an empty window->snackbar() afterwards proves that the next
    // render raised nothing new.
    void hideSnackbars()
    {
        for (Snackbar* bar : window->findChildren<Snackbar*>())
            bar->hide();
    }

    // Declared before the window and so destroyed after it: the pages hold on to this world's
    // context while they exist.
    AuthWorld world;
    AppRootShell* root = nullptr;
    std::unique_ptr<ToastWindow> window;
};

TEST_F(ShellsTest, StartUpShowsLinesThenRetryAfterAFailure)
{
    render(splash({QStringLiteral("Initializing...")}));
    ASSERT_NE(root->splash(), nullptr);
    EXPECT_FALSE(root->splash()->status().showsRetry());
    // Kept to compare identity: new lines must reach the same widget, not a fresh one.
    SplashView* first = root->splash();
    render(splash({QStringLiteral("Initializing..."), QStringLiteral("Fetching config")}));
    EXPECT_EQ(root->splash(), first);  // updated in place
    render(splash({QStringLiteral("Initializing..."), QStringLiteral("Fetching config")}, true,
        QStringLiteral("error: offline")));
    EXPECT_TRUE(root->splash()->status().showsRetry());
    QSignalSpy retry(root, &AppRootShell::retryRequested);
    // Sent from the splash itself, to check that the shell passes the request on through its own
    // signal.
    emit root->splash()->retryRequested();
    EXPECT_EQ(retry.size(), 1);
    // Starting again after the failure has to clear both the extra line and the retry button.
    render(splash({QStringLiteral("Initializing...")}));
    EXPECT_EQ(root->splash()->status().lines(), QStringList{QStringLiteral("Initializing...")});
    EXPECT_FALSE(root->splash()->status().showsRetry());
    // The start-up screen alone makes neither the first-synchronisation card nor the busy layer.
    EXPECT_EQ(root->firstSyncLayer(), nullptr);
    EXPECT_EQ(root->busyLayer(), nullptr);
}

TEST_F(ShellsTest, SignedOutScreensSwitchAndShowTheirMessageOnce)
{
    render(auth(AuthScreen::login));
    ASSERT_NE(root->authShell(), nullptr);
    EXPECT_NE(qobject_cast<LoginPage*>(root->authShell()->page()), nullptr);
    EXPECT_TRUE(window->toasts.isEmpty());
    render(auth(AuthScreen::registration));
    EXPECT_NE(qobject_cast<RegisterPage*>(root->authShell()->page()), nullptr);
    render(auth(AuthScreen::resetPassword));
    EXPECT_NE(qobject_cast<ResetPasswordPage*>(root->authShell()->page()), nullptr);
    // A message that comes with the screen goes to a snackbar; the window's toasts list stays
    // empty.
    render(auth(AuthScreen::login, QStringLiteral("Session expired, please log in again")));
    EXPECT_NE(qobject_cast<LoginPage*>(root->authShell()->page()), nullptr);
    EXPECT_EQ(window->snackbar(), QStringLiteral("Session expired, please log in again"));
    EXPECT_TRUE(window->toasts.isEmpty());
    // The same state drawn again (the synchronisation's state changed) does not show it again.
    hideSnackbars();
    render(auth(AuthScreen::login, QStringLiteral("Session expired, please log in again")));
    EXPECT_EQ(window->snackbar(), QString());
}

TEST_F(ShellsTest, TheSignInPageStaysWhenASignInFailsOnIt)
{
    render(auth(AuthScreen::login));
    // The address is compared after the failure: a page built anew would lose what the user had
    // typed.
    QWidget* page = root->authShell()->page();
    RootView busy = auth(AuthScreen::login);
    busy.busy = true;
    render(busy);
    EXPECT_TRUE(root->busyLayer()->isVisible());
    render(auth(AuthScreen::login, QStringLiteral("Request failed: wrong")));
    EXPECT_EQ(root->authShell()->page(), page);
    EXPECT_FALSE(root->busyLayer()->isVisible());
    EXPECT_EQ(window->snackbar(), QStringLiteral("Request failed: wrong"));
    // A second attempt that fails the same way shows it again, once.
    hideSnackbars();
    // The old message is still in the state while the second attempt runs, and must not show then.
    // It shows when busy ends, although its text is unchanged, and a further render of the same
    // state shows nothing. So the end of a busy spell makes an equal message count as new.
    busy.authMessage = QStringLiteral("Request failed: wrong");
    render(busy);
    EXPECT_EQ(window->snackbar(), QString());
    render(auth(AuthScreen::login, QStringLiteral("Request failed: wrong")));
    EXPECT_EQ(window->snackbar(), QStringLiteral("Request failed: wrong"));
    hideSnackbars();
    render(auth(AuthScreen::login, QStringLiteral("Request failed: wrong")));
    EXPECT_EQ(window->snackbar(), QString());
    EXPECT_TRUE(window->toasts.isEmpty());
}

TEST_F(ShellsTest, ToastsRaisedOnTheSignedOutScreensShowThere)
{
    // This test needs a real MessageStack around the shell instead of the fixture's ToastWindow,
    // hence a second shell. It is rendered directly, because the fixture's render() works on root.
    auto* stackRoot = new AppRootShell(AuthShell::pagesOf(world.context()),
        [](QWidget* parent) { return new QLabel(QStringLiteral("home"), parent); });
    MessageStack stack(stackRoot);
    stack.resize(800, 600);
    stack.show();
    stackRoot->render(auth(AuthScreen::login));
    stack.message(QStringLiteral("Proxy stopped"));
    EXPECT_EQ(stack.items().size(), 1);
    // The home page's toasts wait for its navigation bar.
    RootView home;
    home.content = RootView::Content::home;
    stackRoot->render(home);
    stack.message(QStringLiteral("later"));
    // Zero covers both toasts: the new one is held back, and the earlier "Proxy stopped" is no
    // longer listed either.
    EXPECT_EQ(stack.items().size(), 0);
}

TEST_F(ShellsTest, TheFirstSynchronisationCardFollowsItsPhases)
{
    RootView home;
    home.content = RootView::Content::home;
    home.firstSync = FirstSyncView{FirstSyncPhase::fetching, std::nullopt};
    render(home);
    // The same pointer is used through all the phases below, so the card has to be updated in
    // place while the synchronisation lasts.
    FirstSyncLayer* card = root->firstSyncLayer();
    ASSERT_TRUE(card->isVisible());
    EXPECT_NE(root->home(), nullptr);
    // Each row is a phase with the texts and the retry state expected for it. The last has a
    // failure without details, for which the card falls back to a general error text.
    const struct {
        FirstSyncView view;
        QString subtitle;
        QString error;
        bool retry;
    } phases[] = {
        {{FirstSyncPhase::fetching, std::nullopt}, QStringLiteral("Fetching subscription..."), QString(), false},
        {{FirstSyncPhase::applying, std::nullopt}, QStringLiteral("Applying configuration..."), QString(), false},
        {{FirstSyncPhase::failed, QStringLiteral("HTTP 502")},
            QStringLiteral("Loading failed, you can retry or log out"), QStringLiteral("HTTP 502"), true},
        {{FirstSyncPhase::failed, std::nullopt}, QStringLiteral("Loading failed, you can retry or log out"),
            QStringLiteral("Subscription update failed"), true},
    };
    // Both spies live outside the loop, so their counts add up over all the rows.
    QSignalSpy logout(root, &AppRootShell::logoutRequested);
    QSignalSpy retry(root, &AppRootShell::syncRetryRequested);
    for (const auto& p : phases) {
        home.firstSync = p.view;
        render(home);
        EXPECT_EQ(card->subtitle(), p.subtitle);
        EXPECT_EQ(card->errorText(), p.error);
        EXPECT_EQ(card->retryButton()->isEnabled(), p.retry);
        EXPECT_TRUE(card->logoutButton()->isEnabled());
        // The card lies above the home page and takes the presses.
        EXPECT_EQ(window->childAt(window->rect().center()) == root->home(), false);
        // Both buttons are pressed in every phase; a disabled one ignores the press.
        QTest::mouseClick(card->logoutButton(), Qt::LeftButton);
        QTest::mouseClick(card->retryButton(), Qt::LeftButton);
    }
    // Logging out is open in all 4 rows, retrying just in the 2 failed ones, so 4 and 2 signals
    // arrive from 4 presses on each button.
    EXPECT_EQ(logout.size(), 4);
    EXPECT_EQ(retry.size(), 2);
    home.firstSync.reset();
    render(home);
    EXPECT_FALSE(card->isVisible());
    // With the card hidden, the window's centre belongs to the home page again, so presses reach
    // it.
    EXPECT_EQ(window->childAt(window->rect().center()), root->home());

    // Once done the card is let go; a later first synchronisation (another account) shows a
    // new one.
    const QPointer<FirstSyncLayer> done(card);
    // Deferred deletions are held for an event loop, and the test runs none, so they are delivered
    // by hand. From here on card points to a deleted object; the QPointer is what can still be
    // asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(done.isNull());
    EXPECT_EQ(root->firstSyncLayer(), nullptr);
    home.firstSync = FirstSyncView{FirstSyncPhase::fetching, std::nullopt};
    render(home);
    ASSERT_NE(root->firstSyncLayer(), nullptr);
    EXPECT_TRUE(root->firstSyncLayer()->isVisible());
    EXPECT_EQ(root->firstSyncLayer()->subtitle(), QStringLiteral("Fetching subscription..."));
    // The new card must cover the home page as the first one did, not merely exist.
    EXPECT_NE(window->childAt(window->rect().center()), root->home());
}

TEST_F(ShellsTest, SignOutGoesFromHomeBackToSignIn)
{
    RootView home;
    home.content = RootView::Content::home;
    render(home);
    // Signing out starts as a busy spell over the home page, which stays in place underneath until
    // the state asks for the sign-in screen.
    home.busy = true;
    render(home);
    EXPECT_TRUE(root->busyLayer()->isVisible());
    EXPECT_NE(root->home(), nullptr);
    render(auth(AuthScreen::login));
    // The home page must be gone, not just covered, so nothing of the old session stays behind the
    // sign-in page. The busy layer goes in the same render, since auth() leaves busy unset.
    EXPECT_EQ(root->home(), nullptr);
    EXPECT_FALSE(root->busyLayer()->isVisible());
    EXPECT_NE(qobject_cast<LoginPage*>(root->authShell()->page()), nullptr);
}

}  // namespace
}  // namespace veskar
