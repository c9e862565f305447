/*
 * Checks the services that screens use to open links, ask questions, show messages and copy text.
 * Most tests build a small world with a real navigator as the window and a launcher that records
 * addresses instead of opening them. Questions run as tasks: the test starts one, finds its dialog
 * in the window, presses a button and then awaits the answer.
 */
#include "app/AppScreenServices.h"
#include "fakes/FakeScreenServices.h"
#include "platform/Clock.h"
#include "support/AwaitTask.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"
#include "widgets/TestSupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace Qt::StringLiterals;

using RecordingLauncher = FakeScreenServices::Launcher;

/// The services over a window of their own (a navigator) and a recording launcher; no link is
/// asked about here, so there is no controller.
struct ServicesWorld {
    // The services are given the window and the launcher, so those two members have to stay
    // declared before them: members are built in declaration order, whatever this list says.
    ServicesWorld() : services(AppScreenServices::Parts{&window, launcher, {}, SystemClock::instance(), {}})
    {
        window.resize(600, 500);
        window.setRootPage(page);
        window.show();
    }
    /// The dialog shown, once it is there.
    MessageDialog* dialog()
    {
        MessageDialog* shown = nullptr;
        // The assignment inside the condition is intended: it keeps the dialog found by the last
        // poll. If none appears the result is null, so callers check it.
        waitUntil([&] { return (shown = window.findChild<MessageDialog*>()) != nullptr; });
        return shown;
    }

    // Declared first, so the theme is in place before the window is built and is removed only
    // after the window is gone.
    ScopedTheme theme{instantRoutes()};
    RecordingLauncher launcher;
    Navigator window;
    QWidget* page = new QWidget;
    AppScreenServices services;
};

TEST(AppScreenServicesTest, OnlyWebLinksReachTheSystem)
{
    // "systemOpens" is what the launcher will report, "handed" whether the address reaches it, and
    // "opened" what the caller is told. The refused addresses have a launcher that would say yes,
    // so their false can only come from the services' own check.
    struct Case {
        const char* name;
        const char* address;
        bool systemOpens;
        bool handed;
        bool opened;
    };
    const Case cases[] = {
        {"https", "https://example.com/pay?t=1", true, true, true},
        {"http", "http://example.com", true, true, true},
        {"the system cannot open it", "https://example.com", false, true, false},
        {"a file", "file:///etc/passwd", true, false, false},
        {"a script", "javascript:alert(1)", true, false, false},
        {"mail", "mailto:a@example.com", true, false, false},
        {"no host", "https://", true, false, false},
        {"no scheme", "example.com", true, false, false},
    };
    for (const Case& c : cases) {
        ServicesWorld world;
        world.launcher.opens = c.systemOpens;
        const QUrl address(QString::fromLatin1(c.address));
        EXPECT_EQ(world.services.openLink(address), c.opened) << c.name;
        EXPECT_EQ(world.launcher.launched.size(), c.handed ? 1 : 0) << c.name;
    }
}

TEST(AppScreenServicesTest, AQuestionIsTrueOnlyForItsConfirmButton)
{
    struct Case {
        const char* name;
        const char* button;
        bool answer;
    };
    const Case cases[] = {{"confirmed", "confirmButton", true}, {"cancelled", "cancelButton", false}};
    for (const Case& c : cases) {
        ServicesWorld world;
        // The task is kept and awaited only after the click; awaiting it here would wait for an
        // answer that nobody gives.
        auto asking =
            world.services.confirm(world.page, u"Title"_s, u"Sure?"_s, u"Go"_s, ScreenServices::ConfirmLook::warning);
        MessageDialog* dialog = world.dialog();
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_EQ(dialog->messageLabel()->text(), u"Sure?"_s) << c.name;
        auto* confirm = dialog->findChild<QPushButton*>(u"confirmButton"_s);
        ASSERT_TRUE(confirm) << c.name;
        EXPECT_EQ(confirm->text(), u"Go"_s) << c.name;
        dialog->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
        EXPECT_EQ(awaitTask(std::move(asking)), c.answer) << c.name;
    }
}

TEST(AppScreenServicesTest, AQuestionWithoutAnyWindowIsNoConsent)
{
    RecordingLauncher launcher;
    // There is no window in the parts, and the widget below is in no navigator, so there is
    // nowhere to ask. The answer is then false at once instead of a wait.
    AppScreenServices app(AppScreenServices::Parts{nullptr, launcher, {}, SystemClock::instance(), {}});
    ScreenServices& services = app;
    QWidget alone;
    EXPECT_FALSE(awaitTask(services.confirm(&alone, u"Title"_s, u"Sure?"_s)));
}

TEST(AppScreenServicesTest, AScreenOutsideAnyNavigatorAsksOverTheWindow)
{
    ServicesWorld world;
    ScreenServices& services = world.services;
    // Has no parent and so no navigator around it. The dialog is searched for under the world's
    // window, so finding it there proves where it was shown.
    QWidget alone;
    services.showMessage(&alone, u"Title"_s, u"Told"_s);
    MessageDialog* dialog = world.dialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->messageLabel()->text(), u"Told"_s);
    EXPECT_FALSE(dialog->findChild<QPushButton*>(u"cancelButton"_s)) << "a message has its confirm button only";
}

TEST(AppScreenServicesTest, ACopyReportsWhatTheClipboardHolds)
{
    ServicesWorld world;
    EXPECT_TRUE(world.services.copyText(u"T20261216"_s));
    // The clipboard itself is read back, so the returned true is not taken on its word.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"T20261216"_s);
}

}  // namespace
}  // namespace veskar
