/*
 * Drives a Snackbar over a host widget and checks what it shows, where it sits and when it goes.
 * The fixture's fake timers are moved by hand through advance(), so timeouts are checked to the
 * millisecond without waiting. A message enters through showMessage() and leaves when its time is
 * up, by a click or through trigger(), and visibility, geometry and colours are read in between.
 * Further tests ask showOver() which bar takes a message and save pictures for a person to look
 * at.
 */
#include "widgets/Snackbar.h"
#include "FakeToastTimers.h"
#include "TestSupport.h"
#include "widgets/Navigator.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace veskar {
namespace {

class SnackbarTest : public testing::Test {
protected:
    SnackbarTest() : bar(&host, timers)
    {
        // The bar already exists when the host gets this size, so the expected positions depend on
        // the bar reading the host's size later than its own construction.
        host.resize(800, 600);
        host.show();
    }

    // Looks the button up by object name on each call, so a button replaced between two messages
    // would still be found. The result is null when the bar has no such child.
    QPushButton* action() const { return bar.findChild<QPushButton*>(QStringLiteral("snackbarAction")); }

    // Members are built in this order and destroyed in reverse: theme, timers and host exist
    // before the bar takes them, and the bar goes before its parent, so the host never deletes a
    // member as its child.
    ScopedTheme m_theme{purpleLight()};
    FakeToastTimers timers;
    QWidget host;
    Snackbar bar;
};

struct LookCase {
    const char* name;
    bool error;
    bool withAction;
};

class SnackbarLookTest : public SnackbarTest, public testing::WithParamInterface<LookCase> { };

TEST_P(SnackbarLookTest, PaintsItsFormAndTakesPointerInputOnlyForAnAction)
{
    const LookCase& c = GetParam();
    int pressed = 0;
    // The handler is passed in all four forms; the empty action text alone must keep the button
    // hidden.
    bar.showMessage(
        {QStringLiteral("Saved"), 4s, c.error, c.withAction ? QStringLiteral("Undo") : QString(), [&pressed] {
             ++pressed;
         }});
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.isError(), c.error);
    EXPECT_EQ(action()->isVisible(), c.withAction);
    // With this attribute Qt passes clicks on the bar and its children through to what lies below,
    // so it has to be off as soon as there is a button to press.
    EXPECT_EQ(bar.testAttribute(Qt::WA_TransparentForMouseEvents), !c.withAction);
    const ColorScheme& s = theme().colorScheme();
    const QImage image = picture(bar, false);
    // Four pixels in from the left edge at half height the bar's background is expected, not its
    // text; a colour distance of up to 2 is accepted.
    EXPECT_LE(colourDistance(image.pixelColor(4, image.height() / 2), c.error ? s.error : s.inverseSurface), 2);
    if (c.withAction) {
        QTest::mouseClick(action(), Qt::LeftButton);
        EXPECT_EQ(pressed, 1);
        EXPECT_FALSE(bar.isVisible());
    }
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Forms, SnackbarLookTest,
    testing::Values(LookCase{"plain", false, false}, LookCase{"plainWithAction", false, true},
        LookCase{"error", true, false}, LookCase{"errorWithAction", true, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SnackbarTest, GoesWhenItsTimeIsUpAndANewerMessageStartsItsOwnTime)
{
    bar.showMessage({QStringLiteral("First"), 4s, false, {}, {}});
    timers.advance(3s);
    // The second message arrives at 3 s and runs for 2 s, so it is due at 5 s, while the first was
    // due at 4 s.
    bar.showMessage({QStringLiteral("Second"), 2s, true, {}, {}});
    EXPECT_EQ(bar.text(), QStringLiteral("Second"));
    // The first message's time ends here; the second stays its own two seconds.
    timers.advance(1s);
    EXPECT_TRUE(bar.isVisible());
    // This reaches 4.999 s, one millisecond before the second message is due.
    timers.advance(999ms);
    EXPECT_TRUE(bar.isVisible());
    timers.advance(1ms);
    EXPECT_FALSE(bar.isVisible());
}

TEST_F(SnackbarTest, ATriggeredBarGoesBeforeItsActionRunsAndItsTimeEndsNothingLater)
{
    // Starting from false makes the test fail both when the action runs with the bar still visible
    // and when it does not run at all.
    bool hiddenWhenRun = false;
    bar.showMessage({QStringLiteral("Failed"), 3s, true, QStringLiteral("Retry"), [this, &hiddenWhenRun] {
                         hiddenWhenRun = !bar.isVisible();
                     }});
    bar.trigger();
    EXPECT_TRUE(hiddenWhenRun);
    bar.showMessage({QStringLiteral("Next"), 5s, false, {}, {}});
    // Three seconds is when the triggered message would have ended; a timer left over from it
    // would hide this one, which has two seconds to go.
    timers.advance(3s);
    EXPECT_TRUE(bar.isVisible());
}

// The bar is made with its host, long before its first message: the message comes up in the
// theme of its own moment.
TEST_F(SnackbarTest, AMessageTakesTheThemeOfItsMomentNotOfTheBarsMaking)
{
    // The fixture made the bar under the light purple theme, so colours kept from construction
    // would not match the ones checked below.
    const ScopedTheme dark(Theme::make(kTealSeed, Brightness::dark));
    bar.showMessage({QStringLiteral("Saved"), 4s, false, QStringLiteral("Undo"), {}});
    const ColorScheme& s = theme().colorScheme();
    const QImage image = picture(bar, false);
    EXPECT_LE(colourDistance(image.pixelColor(4, image.height() / 2), s.inverseSurface), 2);
    ASSERT_NE(action(), nullptr);
    EXPECT_TRUE(action()->styleSheet().contains(s.inversePrimary.name()));
    EXPECT_EQ(action()->font(), theme().font(theme().textTheme().labelLarge));
}

// Each way a message goes (its time, a press of its action) leaves a bar that shows the next
// message whole.
TEST_F(SnackbarTest, TheNextMessageShowsWholeAfterOneWent)
{
    struct Going {
        const char* name;
        std::function<void(Snackbar&, FakeToastTimers&)> end;
    };
    const Going ways[] = {
        {"its time",
            [](Snackbar&, FakeToastTimers& t) {
                t.advance(4s);
            }},
        {"its action",
            [](Snackbar& b, FakeToastTimers&) {
                b.trigger();
            }},
    };
    for (const Going& way : ways) {
        SCOPED_TRACE(way.name);
        bar.showMessage({QStringLiteral("First"), 4s, false, QStringLiteral("Undo"), {}});
        way.end(bar, timers);
        EXPECT_FALSE(bar.isVisible());
        // No event loop is running here to carry out deleteLater(), so deferred deletions are sent
        // by hand. Children the bar has given up are then really gone before the next message.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bar.showMessage({QStringLiteral("Second"), 4s, true, QStringLiteral("Retry"), {}});
        ASSERT_TRUE(bar.isVisible());
        const auto* text = bar.findChild<QLabel*>(QStringLiteral("snackbarText"));
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isVisible());
        EXPECT_EQ(text->text(), QStringLiteral("Second"));
        ASSERT_NE(action(), nullptr);
        EXPECT_TRUE(action()->isVisible());
        EXPECT_EQ(action()->text(), QStringLiteral("Retry"));
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge:
        // 584 in a host 600 high.
        EXPECT_EQ(bar.geometry().bottom() + 1, 600 - 16);
        EXPECT_EQ(bar.width(), 560);
        // Lets the second message run out, so the next way starts with a hidden bar.
        timers.advance(4s);
    }
}

TEST_F(SnackbarTest, SitsCentredAtTheBottomClearOfTheInsetAndFollowsItsHost)
{
    bar.showMessage({QStringLiteral("Saved"), 4s, false, {}, {}});
    // In a host 800 wide, the 560 wide bar has (800 - 560) / 2 = 120 on each side; its top is at
    // 600 - 16 - 48 = 536.
    EXPECT_EQ(bar.geometry(), QRect(120, 600 - 16 - 48, 560, 48));
    bar.setBottomInset(80);
    EXPECT_EQ(bar.geometry(), QRect(120, 600 - 80 - 16 - 48, 560, 48));
    host.resize(360, 500);
    // The host is now too narrow for 560, so the bar takes 360 - 2 * 16 = 328. No new message is
    // needed for it to move.
    EXPECT_EQ(bar.geometry(), QRect(16, 500 - 80 - 16 - 48, 328, 48));

    // A long text wraps onto more lines and the bar grows upwards.
    bar.showMessage({QStringLiteral("Could not download the subscription. ").repeated(6), 4s, true, {}, {}});
    EXPECT_GT(bar.height(), 48);
    EXPECT_EQ(bar.geometry().bottom() + 1, 500 - 80 - 16);
}

// The widget a message is shown from decides which bar shows it: the nearest one around it, or
// one made once over the outermost navigator.
TEST(SnackbarShowOver, UsesTheNearestBarOrMakesOneOverTheOutermostNavigator)
{
    ScopedTheme scoped(purpleLight());
    Navigator outer;
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* plain = new QLabel(QStringLiteral("plain"));
    auto* framed = new QWidget;
    auto* inFrame = new QLabel(QStringLiteral("in a frame"), framed);
    auto* frameBar = new Snackbar(framed);
    column->addWidget(plain);
    column->addWidget(framed);
    outer.setRootPage(page);
    outer.resize(600, 400);
    outer.show();

    // The frame's bar is a sibling of the label, not its ancestor, so the search has to look at
    // the children of each enclosing widget.
    EXPECT_EQ(Snackbar::showOver(inFrame, {QStringLiteral("A"), 4s, false, {}, {}}), frameBar);
    Snackbar* made = Snackbar::showOver(plain, {QStringLiteral("B"), 4s, false, {}, {}});
    ASSERT_NE(made, frameBar);
    EXPECT_EQ(made->parentWidget(), &outer);
    EXPECT_EQ(Snackbar::showOver(plain, {QStringLiteral("C"), 4s, false, {}, {}}), made);
    EXPECT_EQ(made->text(), QStringLiteral("C"));
    // Direct children alone are counted, which leaves out the frame's bar further down and shows
    // that the second call added none.
    EXPECT_EQ(outer.findChildren<Snackbar*>(QString(), Qt::FindDirectChildrenOnly).size(), 1);

    // Without a navigator the window takes the bar.
    QWidget window;
    auto* lone = new QLabel(QStringLiteral("lone"), &window);
    EXPECT_EQ(Snackbar::showOver(lone, {QStringLiteral("D"), 4s, false, {}, {}})->parentWidget(), &window);
}

// Pictures to look at: each form over a page, light and dark.
TEST(SnackbarPictures, EachFormOverAPage)
{
    for (Brightness b : {Brightness::light, Brightness::dark}) {
        ScopedTheme scoped(Theme::make(kPurpleSeed, b));
        // Declared before the page so that it outlives the bars using it. It is never advanced, so
        // the messages stay up for the picture.
        FakeToastTimers timers;
        QWidget page;
        page.setAutoFillBackground(true);
        page.setPalette(QPalette(theme().colorScheme().surface));
        auto* column = new QVBoxLayout(&page);
        const Snackbar::Options forms[] = {
            {QStringLiteral("No nodes available"), 4s, false, {}, {}},
            {QStringLiteral("Profile deleted"), 4s, false, QStringLiteral("Undo"), {}},
            {QStringLiteral("Your plan expired on 1 March"), 4s, true, QStringLiteral("Renew subscription"), {}},
            {QStringLiteral("Failed to import config: the subscription address answered 502 three times in a row, "
                            "try again later"),
                4s, true, {}, {}},
        };
        for (const Snackbar::Options& form : forms) {
            auto* slot = new QWidget;
            // A one-line bar needs 48 + 16 = 64 pixels, which leaves 24 for the text that wraps.
            slot->setFixedHeight(88);
            (new Snackbar(slot, timers))->showMessage(form);
            column->addWidget(slot);
        }
        page.resize(480, 4 * 96);
        page.show();
        // The messages were shown before the slots had their final width; the pending layout has
        // to run before the picture is taken.
        QCoreApplication::processEvents();
        const QString name =
            b == Brightness::light ? QStringLiteral("snackbars-light.png") : QStringLiteral("snackbars-dark.png");
        // Saving is all that is checked. The files go to the current directory and replace those
        // of an earlier run.
        EXPECT_TRUE(page.grab().save(QDir::current().filePath(name)));
    }
}

}  // namespace
}  // namespace veskar
