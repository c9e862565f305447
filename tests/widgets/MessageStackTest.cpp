/*
 * Drives a MessageStack, which shows toasts over a Navigator, on a clock that the tests advance by
 * hand, and checks the timing, place and stacking of the toasts and the answers of message
 * dialogs. A text given to the stack is first held in messages() and gets a widget in items() once
 * the stack knows its offset or has no bars. From then on it stands for 3 s, slides out and leaves
 * both lists. The dialog tests extend the same fixture, so toasts and dialogs share one navigator.
 * There a dialog's task is kept until the dialog has been closed, and awaited after that.
 */
#include "widgets/MessageStack.h"
#include "FakeToastTimers.h"
#include "TestSupport.h"
#include "support/AwaitTask.h"
#include "widgets/CommonScaffold.h"
#include "widgets/MessageDialog.h"
#include "widgets/MessageItem.h"
#include "widgets/Navigator.h"
#include "widgets/NavigatorDialogs.h"
#include "widgets/ToastTimers.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace std::chrono_literals;

namespace veskar {
namespace {

// The offset is the space that the bars of the screen take from the toasts. A positive x keeps
// them clear of a rail at the side, here 80 pixels wide, and a negative y lifts them above a bar
// at the bottom.
constexpr QPointF kRail(80, 0);

// Gives each test an 800 by 600 stack that is shown but has no offset yet. A test that wants its
// toasts visible therefore calls setOffset or setBarless itself.
class MessageStackTest : public testing::Test {
protected:
    // The slide takes 450 ms here, so a toast is gone 3000 + 450 = 3450 ms after it appeared, the
    // sum that several tests advance by. The widgets' texts are set to English because the dialog
    // tests compare button labels.
    MessageStackTest()
        : m_theme(instantRoutes()), navigator(new Navigator), stack(navigator, timers, MessageStack::Timing{450ms})
    {
        englishTexts();
        navigator->setRootPage(new QLabel);
        stack.resize(800, 600);
        stack.show();
    }

    // Reads the widgets in items() and not the list in messages(), so a toast that still waits for
    // the offset is missing here, while one that is sliding out is still included.
    QStringList texts() const
    {
        QStringList out;
        for (const MessageItem* item : stack.items())
            out.append(item->message().text);
        return out;
    }

    // The order of these members matters. The theme is in force before any widget is made, and the
    // stack's initializer uses navigator and timers, so both must be declared before it. Members
    // are destroyed in reverse, which lets the stack go while its timers and the theme still
    // exist.
    ScopedTheme m_theme;
    FakeToastTimers timers;
    Navigator* navigator;
    MessageStack stack;
};

TEST_F(MessageStackTest, ToastsWaitForTheOffsetThenAppearTogether)
{
    // Both texts are accepted although no offset is known, so they count in messages() but have no
    // widget.
    stack.message(QStringLiteral("early"));
    stack.message(QStringLiteral("also early"));
    EXPECT_EQ(stack.messages().size(), 2);
    EXPECT_TRUE(stack.items().isEmpty());
    // 5 s is longer than the 3.45 s a toast lives once shown. That both are still there proves
    // that waiting does not use up their time.
    timers.advance(5s);
    EXPECT_EQ(stack.messages().size(), 2);

    stack.setOffset(kRail);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("early"), QStringLiteral("also early")}));
    // The time runs from the moment of showing: 3 s standing plus the slide of 450 ms. Both
    // appeared together, so both are gone after one advance.
    timers.advance(3450ms);
    EXPECT_TRUE(stack.messages().isEmpty());
}

TEST_F(MessageStackTest, OnAScreenWithoutBarsToastsShowAtOnceInTheCorner)
{
    // Plays the way from a home page with a rail to a screen without bars: an offset, its reset to
    // zero, then the barless state, all before the message arrives.
    stack.setOffset(kRail);
    stack.setOffset(QPointF());
    stack.setBarless(true);
    stack.message(QStringLiteral("signed out"));
    EXPECT_EQ(texts(), QStringList{QStringLiteral("signed out")});
    EXPECT_EQ(stack.layerGeometry().topLeft(), QPoint(0, 0));
    // A rail left from an earlier home page does not push them aside.
    stack.setOffset(kRail);
    EXPECT_EQ(stack.layerGeometry().topLeft(), QPoint(0, 0));
    timers.advance(3450ms);
    EXPECT_TRUE(stack.messages().isEmpty());
    // Back on a screen with a bar, the stack keeps clear of it again.
    stack.setBarless(false);
    // The offset that came in while the stack was barless was kept, though not applied. Turning
    // barless off is enough to move the layer to (80, 0), with no further call of setOffset.
    EXPECT_EQ(stack.layerGeometry().topLeft(), kRail.toPoint());
}

TEST_F(MessageStackTest, EqualTextsAreTwoToastsStackedTwelveApart)
{
    stack.setOffset(kRail);
    stack.message(QStringLiteral("Saved"));
    stack.message(QStringLiteral("Saved"));
    ASSERT_EQ(stack.messages().size(), 2);
    // The two toasts are told apart by id, since their texts are equal. Merging messages by text
    // would lose the second one.
    EXPECT_NE(stack.messages()[0].id, stack.messages()[1].id);
    const QList<MessageItem*> items = stack.items();
    ASSERT_EQ(items.size(), 2);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the extra 1. An item with top 500 and height 40 has its bottom at 539; with the next top at
    // 552 the gap is 552 - 539 - 1 = 12.
    EXPECT_EQ(items[1]->geometry().top() - items[0]->geometry().bottom() - 1, 12);
    // Bottom left: 16 above the bottom, right of the rail, half the width plus 16 wide.
    const QRect layer = stack.layerGeometry();
    // The stack is 800 wide, so the layer is 800 / 2 + 16 = 416 wide. It starts at x 80 because of
    // the rail and takes the full height of 600.
    EXPECT_EQ(layer, QRect(80, 0, 416, 600));
    EXPECT_EQ(items[1]->geometry().bottom() + 1, 600 - 16);
}

TEST_F(MessageStackTest, ToastsLeaveInTheOrderTheyCameEachAfterItsOwnTime)
{
    stack.setOffset(kRail);
    // The toasts arrive at 0, 1 and 2 s, and the last advance leaves the clock at 3 s. The first
    // one has then reached the end of its standing time but is still listed while it slides out.
    for (const char* text : {"first", "second", "third"}) {
        stack.message(QString::fromLatin1(text));
        timers.advance(1s);
    }
    // At 3 s: all three, the newest lowest.
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}));
    // The lowest edge of the newest toast is the fixed point of the pile. It is remembered here to
    // show that older toasts can go without moving it.
    const int thirdBottom = stack.items()[2]->geometry().bottom();
    // Each step is relative to the one before. The clock reads 3.449, 3.45, 4.449, 4.45 and 5.45
    // s, so the first two toasts are checked 1 ms before they go and again at the moment they go.
    // Starting at 1 s, the second leaves at 1 + 3.45 = 4.45 s.
    const struct {
        std::chrono::milliseconds step;
        QStringList left;
    } steps[] = {
        {449ms, {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}},
        {1ms, {QStringLiteral("second"), QStringLiteral("third")}},  // 3.45 s after the first
        {999ms, {QStringLiteral("second"), QStringLiteral("third")}},
        {1ms, {QStringLiteral("third")}},
        {1000ms, {}},
    };
    for (const auto& s : steps) {
        timers.advance(s.step);
        // Delivers events that the removal of a toast may have posted, so that the list and the
        // geometry are read in their settled state.
        QCoreApplication::processEvents();
        EXPECT_EQ(texts(), s.left);
        // The final step leaves no item, and last() must not be called on an empty list.
        if (!s.left.isEmpty()) {
            EXPECT_EQ(stack.items().last()->geometry().bottom(), thirdBottom) << "the newest keeps its place";
        }
    }
    EXPECT_TRUE(stack.messages().isEmpty());
}

TEST_F(MessageStackTest, ALeavingToastSlidesOutBeforeItIsRemoved)
{
    stack.setOffset(kRail);
    stack.message(QStringLiteral("bye"));
    // At exactly 3 s the toast switches to leaving but still counts as a message. The entry in
    // messages() goes with the end of the slide and not with its start, 450 ms later.
    timers.advance(3s);
    ASSERT_EQ(stack.items().size(), 1);
    EXPECT_TRUE(stack.items()[0]->isLeaving());
    EXPECT_EQ(stack.messages().size(), 1);
    timers.advance(450ms);
    EXPECT_TRUE(stack.messages().isEmpty());
}

TEST_F(MessageStackTest, LongTextsAreCutAtFiveLinesAndShortOnesFitTheirText)
{
    stack.setOffset(kRail);
    QStringList many;
    // Twelve lines joined by line breaks are more than twice what an item shows, so the cut does
    // not depend on how wide the font is.
    for (int i = 0; i < 12; ++i)
        many.append(QStringLiteral("line %1").arg(i));
    stack.message(many.join(QLatin1Char('\n')));
    stack.message(QStringLiteral("ok"));
    const QList<MessageItem*> items = stack.items();
    ASSERT_EQ(items.size(), 2);
    const QStringList lines = items[0]->lines();
    ASSERT_EQ(lines.size(), 5);
    // U+2026 is the ellipsis character. It ends the fifth line, which tells the reader that text
    // was left out.
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_LT(items[1]->geometry().width(), items[0]->geometry().width());
    // Even the widest toast leaves at least 8 pixels of the layer free. With the default test size
    // and this rail that allows 416 - 8 = 408 pixels.
    EXPECT_LE(items[0]->geometry().width(), stack.layerGeometry().width() - 8);
}

// The toasts keep to the start of the line and the floating Start button to its end, so a toast
// never covers the button: left to right the toasts are at the left (past a rail), right to left
// at the right (past the rail there), above a bottom bar in both.
TEST(MessageStackPlace, ToastsKeepClearOfTheFloatingButtonInBothDirections)
{
    ScopedTheme theme(instantRoutes());
    englishTexts();
    const struct {
        const char* name;
        Qt::LayoutDirection direction;
        bool rail;
    } cases[] = {
        {"left to right, rail", Qt::LeftToRight, true},
        {"right to left, rail", Qt::RightToLeft, true},
        {"left to right, bottom bar", Qt::LeftToRight, false},
        {"right to left, bottom bar", Qt::RightToLeft, false},
    };
    // Writes a rectangle as "x,y WxH" for the failure messages below, since both rectangles are
    // needed to understand an overlap.
    const auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // Each case builds its own navigator, scaffold and stack, so no layout is carried over from
    // another direction. The timers are declared before the stack and thus outlive it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeToastTimers timers;
        auto* navigator = new Navigator;
        auto* scaffold = new CommonScaffold(new QLabel(QStringLiteral("body")), QStringLiteral("Home"));
        // As wide as the dashboard's Start button with its label.
        auto* start = new QPushButton(QStringLiteral("Start"));
        start->setFixedSize(160, 56);
        scaffold->setFloatingActionButton(start);
        auto* bar = new QWidget;
        if (c.rail) {
            bar->setFixedWidth(80);
            scaffold->setSideNavigationBar(bar);
        } else {
            bar->setFixedHeight(80);
            scaffold->setBottomNavigationBar(bar);
        }
        navigator->setRootPage(scaffold);
        MessageStack stack(navigator, timers, MessageStack::Timing{0ms});
        stack.setLayoutDirection(c.direction);
        stack.resize(900, 600);
        stack.show();
        QCoreApplication::processEvents();
        // The rail's width is passed as a positive x in both directions, although the rail is on
        // the right when the layout reads right to left. The stack has to count x from the start
        // of the line. The bottom bar gives (0, -80), which lifts the toasts.
        stack.setOffset(c.rail ? QPointF(bar->width(), 0) : QPointF(0, -bar->height()));
        stack.message(QStringLiteral("The proxy could not start: the port is taken by another program"));
        // With a slide of 0 ms the toast is in place at once. The 450 ms advanced here stay well
        // below 3 s, so it is still standing when it is measured.
        timers.advance(450ms);
        QCoreApplication::processEvents();
        ASSERT_EQ(stack.items().size(), 1);
        // An item's geometry is relative to the message layer. Moving it by the layer's corner
        // brings it into the stack's coordinates, the same that mapTo yields for the button and
        // the bar; rectangles from different systems could not be compared.
        const QRect toast = stack.items()[0]->geometry().translated(stack.layerGeometry().topLeft());
        const QRect button(start->mapTo(&stack, QPoint()), start->size());
        const QRect barRect(bar->mapTo(&stack, QPoint()), bar->size());
        EXPECT_FALSE(toast.intersects(button)) << text(toast) << " over " << text(button);
        EXPECT_FALSE(toast.intersects(barRect)) << text(toast) << " over " << text(barRect);
        // The middle of the 900 pixel stack is 450. The centre of the toast must lie left of it
        // when reading left to right and must not when reading right to left, so one comparison
        // covers both sides.
        EXPECT_EQ(toast.center().x() < stack.width() / 2, c.direction == Qt::LeftToRight);
    }
}

TEST_F(MessageStackTest, MobileStackSitsAboveTheNavigationBar)
{
    stack.setOffset(QPointF(0, -80));
    stack.message(QStringLiteral("above the bar"));
    ASSERT_EQ(stack.items().size(), 1);
    const QRect onStack = stack.items()[0]->geometry().translated(stack.layerGeometry().topLeft());
    // Counted from the bottom of the 600 pixel stack: 80 for the bar and 16 for the margin put the
    // lower edge of the toast at 504.
    EXPECT_EQ(onStack.bottom() + 1, 600 - 80 - 16);
}

TEST_F(MessageStackTest, ClicksReachWhatLiesBelowAToast)
{
    // Toasts that slide in at once, so the toast is in its place when the click is aimed.
    auto* inPlace = new Navigator;
    // A second stack beside the fixture's, on the same timers. The fixture's one slides for 450
    // ms, and a toast still on its way would not be where the click goes.
    MessageStack instant(inPlace, timers, MessageStack::Timing{0ms});
    instant.resize(800, 600);
    instant.show();
    inPlace->setRootPage(new QLabel);
    auto* page = new QWidget;
    auto* below = new QLabel(QStringLiteral("below"), page);
    // The label covers the rows 500 to 599 and the columns 0 to 399. The toast ends 16 pixels
    // above the bottom, at 584, so its middle lies over the label.
    below->setGeometry(0, 500, 400, 100);
    auto push = inPlace->pushPage(page);
    inPlace->finishTransitions();
    // Giving an offset is what lets the toast appear. A single pixel keeps the layer practically
    // at the left edge, above the label.
    instant.setOffset(QPointF(1, 0));
    instant.message(QStringLiteral("over the label"));
    ASSERT_EQ(instant.items().size(), 1);
    const QRect toast = instant.items()[0]->geometry().translated(instant.layerGeometry().topLeft());
    ASSERT_TRUE(instant.rect().contains(toast)) << "the toast has slid in";
    // What a click on the middle of the toast lands on, as the window finds it.
    EXPECT_EQ(instant.childAt(toast.center()), below);
    // This point is beside the toast but still inside the wider layer, so it shows that the empty
    // part of the layer lets clicks through as well.
    EXPECT_EQ(instant.childAt(QPoint(toast.right() + 20, toast.center().y())), below);
}

TEST_F(MessageStackTest, ToastsLieAboveOpenDialogs)
{
    stack.setOffset(kRail);
    auto dialog = MessageDialog::showMessage(*navigator, QStringLiteral("Title"), QStringLiteral("Body"));
    navigator->finishTransitions();
    stack.message(QStringLiteral("on top"));
    QWidget* layer = stack.findChild<QWidget*>(QStringLiteral("messageLayer"));
    ASSERT_NE(layer, nullptr);
    // Qt paints sibling widgets in the order of the children list, the last one on top. The layer
    // must therefore stay the last child of the stack, even when a dialog was opened before the
    // toast.
    EXPECT_EQ(stack.children().last(), layer);
    navigator->maybePop();
    EXPECT_EQ(awaitTask(std::move(dialog)), std::nullopt);
}

// Dialogs and the controller's view of them.

class MessageDialogTest : public MessageStackTest {
protected:
    // Yields null when there is no route on top or when its content is not a MessageDialog, so
    // callers check the result before they use it.
    MessageDialog* top() const
    {
        Route* route = navigator->topRoute();
        return route ? qobject_cast<MessageDialog*>(route->content()) : nullptr;
    }
};

TEST_F(MessageDialogTest, ConfirmCancelAndDismissAreThreeAnswers)
{
    // A missing confirmText gives the label "Confirm", and a dialog that is not cancelable has no
    // Cancel button. The answers stay distinct: true for confirm, false for cancel and no value
    // for a dismissal, also when there was just one button.
    const struct {
        const char* name;
        bool cancelable;
        std::optional<QString> confirmText;
        QStringList buttons;
        const char* press;  // none: dismissed by a tap outside
        std::optional<bool> answer;
    } cases[] = {
        {"confirm", true, std::nullopt, {QStringLiteral("Cancel"), QStringLiteral("Confirm")}, "confirmButton", true},
        {"cancel", true, std::nullopt, {QStringLiteral("Cancel"), QStringLiteral("Confirm")}, "cancelButton", false},
        {"dismissed", true, std::nullopt, {QStringLiteral("Cancel"), QStringLiteral("Confirm")}, nullptr, std::nullopt},
        {"one button", false, QStringLiteral("Go"), {QStringLiteral("Go")}, "confirmButton", true},
        {"one button dismissed", false, std::nullopt, {QStringLiteral("Confirm")}, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        auto answer = MessageDialog::showMessage(*navigator, QStringLiteral("Title"), QStringLiteral("Body"),
            c.cancelable, c.confirmText);
        navigator->finishTransitions();
        MessageDialog* dialog = top();
        ASSERT_NE(dialog, nullptr) << c.name;
        QStringList buttons;
        // The comparison covers the order of the buttons as well as their labels, since
        // findChildren returns them in the order of the widget tree.
        for (const QPushButton* b : dialog->findChildren<QPushButton*>())
            buttons.append(b->text());
        EXPECT_EQ(buttons, c.buttons) << c.name;
        EXPECT_TRUE(dialog->messageLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
        Route* route = navigator->topRoute();
        EXPECT_TRUE(route->barrierDismissible());
        EXPECT_TRUE(route->blurBehind());
        // Without a button to press, maybePop dismisses the dialog. It stands in for the tap
        // outside, which the barrier flag checked above permits.
        if (c.press)
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(c.press)), Qt::LeftButton);
        else
            navigator->maybePop();
        EXPECT_EQ(awaitTask(std::move(answer)), c.answer) << c.name;
        // The cases share one navigator, so the exit of this dialog is run to its end before the
        // next one is pushed.
        navigator->finishTransitions();
    }
}

TEST_F(MessageDialogTest, ALongMessageScrollsWithinTwoHundredPixels)
{
    // 80 repeats of 28 characters make 2240 characters, far more than fits in 200 pixels of
    // height. The scroll area then has exactly its greatest height.
    auto answer = MessageDialog::showMessage(*navigator, QStringLiteral("Title"),
        QStringLiteral("A rather long line of text. ").repeated(80));
    navigator->finishTransitions();
    auto* scroll = top()->findChild<QScrollArea*>(QStringLiteral("messageScroll"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->height(), 200);
    navigator->maybePop();
    awaitTask(std::move(answer));
}

TEST_F(MessageDialogTest, ControllerDialogsOpenOnTheRootNavigatorAndToastsReachTheStack)
{
    stack.setOffset(kRail);
    NavigatorDialogs dialogs(navigator);
    // A notice without text is dropped and leaves no empty toast. The same call with a text, made
    // twice, yields two toasts, since equal texts are not merged on this way either.
    dialogs.showNotifier(QString());
    EXPECT_TRUE(stack.messages().isEmpty());
    dialogs.showNotifier(QStringLiteral("hello"));
    dialogs.showNotifier(QStringLiteral("hello"));
    EXPECT_EQ(stack.messages().size(), 2);

    auto answer = dialogs.showMessage(QStringLiteral("Title"), QStringLiteral("Body"), false);
    navigator->finishTransitions();
    ASSERT_NE(top(), nullptr);
    QTest::mouseClick(top()->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(answer)), true);

    // This widget has no navigator above it. The toast is dropped, and the dialog's task completes
    // with no answer, so a caller that awaits it does not hang.
    QWidget alone;
    NavigatorDialogs nowhere(&alone);
    nowhere.showNotifier(QStringLiteral("lost"));
    EXPECT_EQ(awaitTask(nowhere.showMessage(QStringLiteral("t"), QStringLiteral("m"))), std::nullopt);
}

TEST_F(MessageDialogTest, PoppingToTheFirstRouteClosesPagesAndDialogsAboveIt)
{
    NavigatorDialogs dialogs(navigator);
    auto page = navigator->pushPage(new QLabel(QStringLiteral("details")));
    auto answer = dialogs.showMessage(QStringLiteral("Title"), QStringLiteral("Body"));
    navigator->finishTransitions();
    // The three routes are the root page, the pushed page and the dialog. Both upper ones are
    // closed by a single call, and their tasks complete without a value.
    ASSERT_EQ(navigator->routes().size(), 3);
    dialogs.popToFirstRoute();
    navigator->finishTransitions();
    EXPECT_EQ(navigator->routes().size(), 1);
    EXPECT_EQ(awaitTask(std::move(answer)), std::nullopt) << "closed as if dismissed";
    EXPECT_FALSE(awaitTask(std::move(page)).has_value());
    dialogs.popToFirstRoute();
    EXPECT_EQ(navigator->routes().size(), 1) << "the first route stays";
}

// Pictures to look at: toasts over a dialog, light and dark.
TEST(MessageStackPictures, ToastsOverADialog)
{
    for (Brightness b : {Brightness::light, Brightness::dark}) {
        // Takes the real colours for the brightness but the motion of the instant theme. The
        // pictures then show finished layouts and do not depend on when they are taken.
        ThemeTokens tokens = Theme::make(kPurpleSeed, b).tokens();
        tokens.motion = instantRoutes().tokens().motion;
        ScopedTheme theme(Theme::make(kPurpleSeed, b).withTokens(tokens));
        FakeToastTimers timers;
        auto* navigator = new Navigator;
        auto* page = new QLabel(QStringLiteral("A page"));
        page->setAlignment(Qt::AlignCenter);
        navigator->setRootPage(page);
        MessageStack stack(navigator, timers, MessageStack::Timing{0ms});
        stack.resize(800, 600);
        stack.show();
        stack.setOffset(kRail);
        auto answer = MessageDialog::showMessage(*navigator, QStringLiteral("External link"),
            QStringLiteral("https://example.org/a/rather/long/address/that/wraps/over/the/line"), true,
            QStringLiteral("Go"));
        navigator->finishTransitions();
        stack.message(QStringLiteral("Profile updated"));
        stack.message(QStringLiteral("A much longer message that wraps. ").repeated(12));
        const QString name =
            b == Brightness::light ? QStringLiteral("toasts-light.png") : QStringLiteral("toasts-dark.png");
        // Writes into the current working directory of the test run. The check covers that the
        // file could be saved; how it looks is left to a person.
        EXPECT_TRUE(stack.grab().save(QDir::current().filePath(name)));
        navigator->maybePop();
        awaitTask(std::move(answer));
    }
}

}  // namespace
}  // namespace veskar
