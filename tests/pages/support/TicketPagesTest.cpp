/*
 * Drives the ticket list, its create form and the ticket thread by clicks, wheel turns and
 * typed-in texts against a faked panel and clock. The two fixtures each own a SupportWorld: a test
 * sets the panel's answers, opens a page, acts on it and settles the event loop before it reads
 * the recorded calls, the snackbars and the page's state. Settling matters because answers,
 * closing pages and deferred deletes all pass through the event loop. Tests advance the scheduler
 * to move time, which lets them check the two-second tap guard and the one-second retry pause at
 * their exact limits.
 */
#include "SupportWorld.h"
#include "pages/support/CreateTicketDialog.h"
#include "pages/support/TicketCard.h"
#include "pages/support/TicketDetailPage.h"
#include "pages/support/TicketListPage.h"
#include "support/TextDirection.h"
#include "widgets/IconButton.h"
#include "widgets/PlainLabel.h"
#include "widgets/PullToRefresh.h"
#include "widgets/Route.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextBlock>
#include <QTextDocument>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace veskar {
namespace {

using namespace std::chrono_literals;

// The default status 0 is the pending one, so a ticket made without a status can be closed and
// replied to. Level, messages and time keep the defaults of Ticket.
Ticket ticket(qint64 id, const QString& subject, qint64 status = 0)
{
    Ticket t;
    t.id = id;
    t.subject = subject;
    t.status = status;
    return t;
}

class TicketListTest : public ::testing::Test {
protected:
    // The first load has been asked for by the time this returns, so ticketFetches starts at 1 and
    // a reload shows as 2. Answers meant for that load have to be set before the call.
    TicketListPage* openList()
    {
        auto* page = new TicketListPage(world.context);
        world.window.setRootPage(page);
        world.window.show();
        world.settle();
        return page;
    }
    // Looked up afresh on each call, because the form is deleted when it closes and a kept pointer
    // would dangle. Null means that no form is open, which holds once settle has run the deferred
    // deletes.
    CreateTicketDialog* dialog() { return world.window.findChild<CreateTicketDialog*>(); }
    // Needs an open form, since dialog() isn't checked here. The position in the choice is the
    // level that gets sent: index 2 is level 2, "High".
    void fill(const QString& subject, int level, const QString& message)
    {
        dialog()->subjectField()->setText(subject);
        dialog()->levelChoice()->setCurrentIndex(level);
        dialog()->messageField()->setPlainText(message);
    }
    void submit()
    {
        dialog()->createButton()->click();
        // Sending the ticket, the panel's answer and the reload that may follow run in the event
        // loop. The form may be gone afterwards, so a test has to ask dialog() again.
        world.settle();
    }
    /// The close was asked about (the fake services answer it with confirm at once).
    void confirmQuestion()
    {
        const AppLocalizations& texts = appLocalizations();
        // A failed assertion leaves only this helper and not the test that called it; it is here
        // to keep constLast() off an empty list.
        ASSERT_FALSE(world.services.questions.isEmpty());
        EXPECT_EQ(world.services.questions.constLast(), texts.closeTicket() + u" | " + texts.confirmCloseTicket());
        world.settle();
    }
    SupportWorld world;
};

// The subject field follows the user's text: empty under a right-to-left layout its cursor waits
// on the right; a Latin subject reads left to right from the left edge; clearing it again brings
// the cursor back to the layout's side.
TEST(CreateTicketDialogTest, TheSubjectFieldReadsInTheDirectionOfItsText)
{
    QWidget window;
    window.setLayoutDirection(Qt::RightToLeft);
    // The window is the parent and lives on the stack, so it deletes the dialog at the end of the
    // test.
    auto* dialog = new CreateTicketDialog(TicketRules::Draft{}, &window);
    window.resize(600, 500);
    // No layout places the dialog in this bare window, so it is given its size by hand.
    dialog->resize(600, 500);
    window.show();
    QLineEdit* field = dialog->subjectField();
    // The field places its line when it paints, so it paints before the cursor is read.
    const auto cursorX = [field] {
        field->grab();
        return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    // Comparing against half the width says little for a field that is squeezed to almost nothing.
    ASSERT_GT(field->width(), 100);
    EXPECT_GT(cursorX(), field->width() / 2) << "empty: on the layout's leading side, the right";

    field->setText(QStringLiteral("VPN drops at night"));
    field->setCursorPosition(0);
    // The cursor is measured before the first letter and then after the last. In a text that reads
    // left to right the first lies in the left half and the second further right; one position
    // alone wouldn't show the direction.
    const int start = cursorX();
    field->end(false);
    EXPECT_LT(start, field->width() / 2) << "a Latin text starts at the left";
    EXPECT_GT(cursorX(), start) << "and reads to the right";

    field->clear();
    EXPECT_GT(cursorX(), field->width() / 2);
}

TEST_F(TicketListTest, ListsTicketsWithCloseOnlyForPendingOnes)
{
    Ticket withMessages = ticket(1, QStringLiteral("Open"));
    withMessages.message =
        QList<TicketMessage>{{QStringLiteral("first"), 1, true}, {QStringLiteral("latest"), 2, false}};
    // Status 3 and the level 5 below are values the rules don't know. Such a ticket is still
    // listed, with "Unknown" for both, and can't be closed.
    Ticket odd = ticket(2, QStringLiteral("Odd"), 3);
    odd.level = 5;
    world.panel.tickets = {withMessages, odd};
    TicketListPage* page = openList();
    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_NE(page->cards()[0]->closeButton(), nullptr);
    EXPECT_EQ(page->cards()[0]->previewLabel()->text(), QStringLiteral("latest"));
    // The card has no close button at all here, where the thread page keeps its button and hides
    // it. The missing preview label below works the same way: no messages, no label.
    EXPECT_EQ(page->cards()[1]->closeButton(), nullptr);
    EXPECT_EQ(page->cards()[1]->statusLabel()->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(page->cards()[1]->levelLabel()->text(), QStringLiteral("Priority：Unknown"));
    EXPECT_EQ(page->cards()[1]->previewLabel(), nullptr);
}

TEST_F(TicketListTest, FailedLoadShowsTheFullErrorAndRetryLoadsAgain)
{
    world.panel.ticketsFailure = QStringLiteral("Exception: panel down");
    TicketListPage* page = openList();
    EXPECT_EQ(page->bodyName(), QStringLiteral("error"));
    // The list shows the failure as it came, "Exception: " included; the thread page cuts that
    // prefix off.
    EXPECT_EQ(page->errorText(), QStringLiteral("Exception: panel down"));
    // Cleared before the click, because the fake copies its failure when the fetch starts. No
    // tickets are set, so the retry that succeeds ends in the empty view.
    world.panel.ticketsFailure.reset();
    page->retryButton()->click();
    world.settle();
    EXPECT_EQ(page->bodyName(), QStringLiteral("empty"));
}

TEST_F(TicketListTest, CreateSendsTrimmedTextsAndLevelThenReloads)
{
    TicketListPage* page = openList();
    page->createButton()->click();
    world.settle();
    ASSERT_NE(dialog(), nullptr);
    fill(QStringLiteral("  No nodes "), 2, QStringLiteral(" Please help\n"));
    submit();
    EXPECT_EQ(world.panel.created,
        (QList<FakeSupportPanel::Created>{{QStringLiteral("No nodes"), 2, QStringLiteral("Please help")}}));
    // One fetch for opening the list and one after the ticket was created.
    EXPECT_EQ(world.panel.ticketFetches, 2);
    EXPECT_EQ(world.snackbars(), QStringList{QStringLiteral("Ticket created successfully")});
    EXPECT_FALSE(page->isCreating());
}

TEST_F(TicketListTest, BlankTextsKeepTheFormOpenWithItsMessages)
{
    TicketListPage* page = openList();
    page->createButton()->click();
    world.settle();
    // Texts of nothing but blanks count as missing. Both messages have to show at once, and
    // nothing may reach the panel.
    fill(QStringLiteral("   "), 0, QStringLiteral(" "));
    submit();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->showsSubjectError());
    EXPECT_TRUE(dialog()->showsMessageError());
    EXPECT_TRUE(world.panel.created.isEmpty());
}

TEST_F(TicketListTest, CreateTapsWithinTwoSecondsOpenOneForm)
{
    TicketListPage* page = openList();
    page->createButton()->click();
    // No time passes between the two clicks, so the guard refuses the second and one form opens.
    page->createButton()->click();
    world.settle();
    EXPECT_EQ(world.window.findChildren<CreateTicketDialog*>().size(), 1);
    dialog()->cancelButton()->click();
    world.settle();
    ASSERT_EQ(dialog(), nullptr);
    // Counted from the accepted tap at 0: the tap at 1500 ms is refused, and the one at 2000 ms
    // opens the form. Cancelling the form doesn't free the guard early, and the refused tap in
    // between doesn't make the wait longer.
    world.scheduler.advance(1500ms);
    page->createButton()->click();
    world.settle();
    EXPECT_EQ(dialog(), nullptr);
    world.scheduler.advance(500ms);
    page->createButton()->click();
    world.settle();
    EXPECT_NE(dialog(), nullptr);
}

// One way the panel turns a ticket down, with the snackbar it must lead to. A plain false has no
// text of its own and gives a general message; a thrown failure is shown whole.
struct RefusedCreate {
    const char* name;
    FakeSupportPanel::Answer answer;
    const char* message;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class TicketCreateRefusedTest : public TicketListTest, public ::testing::WithParamInterface<RefusedCreate> { };

TEST_P(TicketCreateRefusedTest, ShowsTheFailureAndKeepsWhatWasTyped)
{
    world.panel.createAnswer = GetParam().answer;
    TicketListPage* page = openList();
    page->createButton()->click();
    world.settle();
    fill(QStringLiteral("Slow"), 1, QStringLiteral("Everything is slow"));
    submit();
    EXPECT_EQ(world.snackbars(), QStringList{QString::fromUtf8(GetParam().message)});
    // Still the opening load alone: a refused ticket changes nothing in the list, so there is no
    // reload.
    EXPECT_EQ(world.panel.ticketFetches, 1);
    EXPECT_FALSE(page->isCreating());

    // The tap that opened the form still holds the guard, so the full two seconds have to pass
    // before the button works again. The subject, level and message must then stand in the form as
    // they were typed.
    world.scheduler.advance(2000ms);
    page->createButton()->click();
    world.settle();
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->subjectField()->text(), QStringLiteral("Slow"));
    EXPECT_EQ(dialog()->levelChoice()->currentIndex(), 1);
    EXPECT_EQ(dialog()->messageField()->toPlainText(), QStringLiteral("Everything is slow"));
}

// With a failure text the fake throws before it looks at the value, so the true in the second row
// has no effect.
INSTANTIATE_TEST_SUITE_P(Answers, TicketCreateRefusedTest,
    ::testing::Values(RefusedCreate{"false", {false, std::nullopt}, "Request failed"},
        RefusedCreate{"failure", {true, QStringLiteral("Exception: too many tickets")},
            "Exception: too many tickets"}));

TEST_F(TicketListTest, CloseAsksFirstThenReloads)
{
    world.panel.tickets = {ticket(7, QStringLiteral("Open"))};
    TicketListPage* page = openList();
    page->cards()[0]->closeButton()->click();
    world.settle();
    confirmQuestion();
    EXPECT_EQ(world.panel.closes, QList<qint64>{7});
    EXPECT_EQ(world.panel.ticketFetches, 2);
    EXPECT_EQ(world.snackbars(), QStringList{QStringLiteral("Ticket closed")});
}

TEST_F(TicketListTest, CloseAnsweredFalseIsAFailure)
{
    // The panel can answer without an error and still say no. That has to count as a failure: the
    // list isn't loaded again, and the page must stop being busy so that the user can try once
    // more.
    world.panel.tickets = {ticket(7, QStringLiteral("Open"))};
    world.panel.closeAnswer = {false, std::nullopt};
    TicketListPage* page = openList();
    page->cards()[0]->closeButton()->click();
    world.settle();
    confirmQuestion();
    EXPECT_EQ(world.panel.closes, QList<qint64>{7});
    EXPECT_EQ(world.panel.ticketFetches, 1);
    EXPECT_EQ(world.snackbars(), QStringList{QStringLiteral("Failed to close ticket")});
    EXPECT_FALSE(page->isClosing());
}

TEST_F(TicketListTest, CreateRightAfterACloseIsRefused)
{
    world.panel.tickets = {ticket(7, QStringLiteral("Open"))};
    TicketListPage* page = openList();
    page->cards()[0]->closeButton()->click();
    world.settle();
    confirmQuestion();
    // One second after the tap on close. Creating and closing share one guard on this page, so the
    // create tap falls inside the two seconds and opens nothing.
    world.scheduler.advance(1000ms);
    page->createButton()->click();
    world.settle();
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(TicketListTest, ReturningFromAThreadReloadsTheList)
{
    world.panel.tickets = {ticket(7, QStringLiteral("Open"))};
    // The thread's load is answered from detail and not from the list, so the ticket is set in
    // both places.
    world.panel.detail = ticket(7, QStringLiteral("Open"));
    TicketListPage* page = openList();
    QTest::mouseClick(page->cards()[0], Qt::LeftButton, {}, QPoint(5, 5));
    world.settle();
    EXPECT_EQ(world.panel.detailFetches, QList<qint64>{7});
    ASSERT_EQ(world.window.routes().size(), 2);
    // Searched for inside the top page, so that a button of the same name on the list below can't
    // be taken instead.
    world.window.topPage()->content()->findChild<IconButton*>(QStringLiteral("backButton"))->click();
    world.settle();
    EXPECT_EQ(world.window.routes().size(), 1);
    // Coming back reloads the list even though nothing was changed in the thread.
    EXPECT_EQ(world.panel.ticketFetches, 2);
}

/// Three wheel notches up over the list's view while it is at its top: a pull past the threshold.
void pullDown(QScrollArea* area)
{
    ASSERT_NE(area, nullptr);
    // The wheel rests at the next turn of the event loop.
    area->viewport()->findChild<PullToRefresh*>()->setRestDelay(std::chrono::milliseconds(0));
    for (int notch = 0; notch < 3; ++notch) {
        // An angle of 120 is one notch of an ordinary wheel, positive for up, and NoScrollPhase
        // marks the event as coming from a mouse and not a touchpad gesture. Three notches add up
        // to 360.
        QWheelEvent wheel(QPointF(20, 20), area->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the event may live on the stack. It goes to the
        // viewport, where the PullToRefresh object is found as a child.
        QApplication::sendEvent(area->viewport(), &wheel);
    }
}

TEST_F(TicketListTest, PullingTheListDownFetchesTheTicketsAgain)
{
    world.panel.tickets = {ticket(1, QStringLiteral("Open"))};
    TicketListPage* page = openList();
    ASSERT_EQ(page->cards().size(), 1);
    world.panel.tickets = {ticket(1, QStringLiteral("Open")), ticket(2, QStringLiteral("Later"))};
    SupportGate gate;
    // Set after the first load was answered, so that only the refresh is held back.
    world.panel.gate = &gate;
    pullDown(page->findChild<QScrollArea*>(QStringLiteral("ticketList")));
    world.settle();
    EXPECT_EQ(world.panel.ticketFetches, 2);
    // While the answer is on its way the tickets shown stay, under the small refreshing badge.
    ASSERT_EQ(page->cards().size(), 1);
    EXPECT_TRUE(page->cards().front()->isVisible());
    auto* badge = page->findChild<QWidget*>(QStringLiteral("ticketListRefreshing"));
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    // The waiting fetch listens to the gate object itself, so it still wakes when the gate opens.
    // Clearing the pointer first lets later fetches answer at once.
    world.panel.gate = nullptr;
    gate.open();
    world.settle();
    EXPECT_EQ(page->cards().size(), 2);
    // Read through the pointer taken during the refresh, so the badge has to be hidden and not
    // deleted when the answer arrives.
    EXPECT_FALSE(badge->isVisible());
}

class TicketDetailTest : public ::testing::Test {
protected:
    TicketDetailPage* openDetail(qint64 id = 7)
    {
        // An empty page lies beneath, so the thread is opened above a root as it is in use and can
        // be closed again.
        world.window.setRootPage(new QWidget);
        world.window.show();
        // Runs when the page has closed and notes what it closed with. It writes to the fixture,
        // which outlives the test's body.
        TicketDetailPage::open(&world.window, world.context, id).then([this](std::optional<QVariant> r) {
            result = r;
            closed = true;
        });
        world.settle();
        return world.window.findChild<TicketDetailPage*>();
    }
    // Status 0 comes from ticket(), so the reply bar and the close button are offered. The
    // messages are one from the user and one from the staff, in that order.
    Ticket pending()
    {
        Ticket t = ticket(7, QStringLiteral("Slow nodes"));
        t.message = QList<TicketMessage>{{QStringLiteral("Mine"), 0, true}, {QStringLiteral("Staff"), 1, false}};
        return t;
    }
    SupportWorld world;
    std::optional<QVariant> result;
    // Needed beside result: a page that closes without a value leaves result empty, just like one
    // that is still open.
    bool closed = false;
};

TEST_F(TicketDetailTest, PullingTheThreadDownFetchesItAgain)
{
    world.panel.detail = pending();
    TicketDetailPage* page = openDetail();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(world.panel.detailFetches.size(), 1);
    pullDown(page->findChild<QScrollArea*>(QStringLiteral("ticketThread")));
    world.settle();
    // Both the opening load and the refresh ask for the id the page was opened with.
    EXPECT_EQ(world.panel.detailFetches, (QList<qint64>{7, 7}));
}

TEST_F(TicketDetailTest, LoadMakesThreeAttemptsOneSecondApart)
{
    // More failures than the page makes attempts, so the stop at three comes from the page and not
    // from the fake beginning to answer.
    world.panel.detailFailures = 5;
    TicketDetailPage* page = openDetail();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(world.panel.detailFetches.size(), 1);
    // One millisecond short of the pause, so the second attempt mustn't have started. The next
    // millisecond completes the second and sets it off.
    world.scheduler.advance(999ms);
    world.settle();
    EXPECT_EQ(world.panel.detailFetches.size(), 1);
    world.scheduler.advance(1ms);
    world.settle();
    EXPECT_EQ(world.panel.detailFetches.size(), 2);
    // A failed attempt with another to come isn't shown as an error; the user sees one after the
    // third.
    EXPECT_EQ(page->bodyName(), QStringLiteral("loading"));
    world.scheduler.advance(1000ms);
    world.settle();
    EXPECT_EQ(world.panel.detailFetches.size(), 3);
    EXPECT_EQ(page->bodyName(), QStringLiteral("error"));
    EXPECT_EQ(page->errorText(), QStringLiteral("ticket unreachable"));
    // Well past several more pauses, to show that no fourth attempt follows by itself.
    world.scheduler.advance(5000ms);
    world.settle();
    EXPECT_EQ(world.panel.detailFetches.size(), 3);
}

TEST_F(TicketDetailTest, TwoFailuresThenAnAnswerShowTheThread)
{
    world.panel.detailFailures = 2;
    world.panel.detail = pending();
    TicketDetailPage* page = openDetail();
    // One step covers both pauses: the attempts at 0 and 1000 ms use up the two failures, and the
    // one at 2000 ms gets the ticket.
    world.scheduler.advance(2000ms);
    world.settle();
    EXPECT_EQ(world.panel.detailFetches.size(), 3);
    EXPECT_EQ(page->bodyName(), QStringLiteral("thread"));
    ASSERT_EQ(page->messageLabels().size(), 2);
    EXPECT_EQ(page->messageLabels()[0]->text(), QStringLiteral("Mine"));
    EXPECT_FALSE(page->replyBar()->isHidden());
    EXPECT_FALSE(page->closeButton()->isHidden());
}

TEST_F(TicketDetailTest, AClosedTicketIsReadOnly)
{
    Ticket done = ticket(7, QStringLiteral("Done"), 1);
    world.panel.detail = done;
    TicketDetailPage* page = openDetail();
    EXPECT_TRUE(page->replyBar()->isHidden());
    EXPECT_TRUE(page->closeButton()->isHidden());
    // The ticket was made without a creation time, and the header says so in words where it would
    // otherwise show 1970.
    EXPECT_EQ(page->headerTime()->text(), QStringLiteral("Unknown time"));
    EXPECT_NE(page->findChild<PlainLabel*>(QStringLiteral("ticketNoMessages")), nullptr);
}

TEST_F(TicketDetailTest, BlankReplySendsNothingAndStillHoldsTheGuard)
{
    world.panel.detail = pending();
    TicketDetailPage* page = openDetail();
    // This blank reply is accepted by the guard and then dropped. The real text sent at the same
    // moment is therefore refused, and it stays in the field until the tap at 2000 ms sends it.
    page->replyField()->setPlainText(QStringLiteral("   "));
    page->sendButton()->click();
    world.settle();
    page->replyField()->setPlainText(QStringLiteral("real text"));
    page->sendButton()->click();
    world.settle();
    EXPECT_TRUE(world.panel.replies.isEmpty());
    world.scheduler.advance(2000ms);
    page->sendButton()->click();
    world.settle();
    EXPECT_EQ(world.panel.replies, (QList<QPair<qint64, QString>>{{7, QStringLiteral("real text")}}));
    EXPECT_TRUE(page->replyField()->toPlainText().isEmpty());
    // The opening load and the reload after the reply that went through; the blank one and the
    // refused one caused none.
    EXPECT_EQ(world.panel.detailFetches.size(), 2);
}

// A turned-down reply and its snackbar. A thrown failure is added after the general message and a
// full-width colon, without its "Exception: " prefix.
struct RefusedReply {
    const char* name;
    FakeSupportPanel::Answer answer;
    const char* message;
};

class TicketReplyRefusedTest : public TicketDetailTest, public ::testing::WithParamInterface<RefusedReply> { };

TEST_P(TicketReplyRefusedTest, KeepsTheTextAndShowsTheFailure)
{
    world.panel.detail = pending();
    world.panel.replyAnswer = GetParam().answer;
    TicketDetailPage* page = openDetail();
    // The blanks around the text matter: after a failure the field must hold just what was typed,
    // not a trimmed form of it.
    page->replyField()->setPlainText(QStringLiteral("  please look "));
    page->sendButton()->click();
    world.settle();
    EXPECT_EQ(world.panel.replies.size(), 1);
    EXPECT_EQ(page->replyField()->toPlainText(), QStringLiteral("  please look "));
    EXPECT_EQ(world.snackbars(), QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(world.panel.detailFetches.size(), 1);
    EXPECT_FALSE(page->isReplying());
}

INSTANTIATE_TEST_SUITE_P(Answers, TicketReplyRefusedTest,
    ::testing::Values(RefusedReply{"false", {false, std::nullopt}, "Failed to reply"},
        RefusedReply{"failure", {true, QStringLiteral("Exception: rate limited")}, "Failed to reply：rate limited"}));

TEST_F(TicketDetailTest, CloseAnsweredTrueClosesThePageWithTrue)
{
    world.panel.detail = pending();
    TicketDetailPage* page = openDetail();
    page->closeButton()->click();
    world.settle();
    EXPECT_EQ(world.panel.closes, QList<qint64>{7});
    EXPECT_TRUE(closed);
    // The page gives true back to whoever opened it. The assertion comes first because reading an
    // empty optional on the next line is undefined.
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->toBool());
    // The snackbar belongs to the window and not to the page, so it can still be read after the
    // page has closed.
    EXPECT_EQ(world.snackbars(), QStringList{QStringLiteral("Ticket closed")});
}

// A turned-down close, with its message built like that of a reply: "Exception: gone" becomes the
// general text, the colon and "gone".
struct RefusedClose {
    const char* name;
    FakeSupportPanel::Answer answer;
    const char* message;
};

class TicketCloseRefusedTest : public TicketDetailTest, public ::testing::WithParamInterface<RefusedClose> { };

TEST_P(TicketCloseRefusedTest, IsAFailureAndThePageStays)
{
    world.panel.detail = pending();
    world.panel.closeAnswer = GetParam().answer;
    TicketDetailPage* page = openDetail();
    page->closeButton()->click();
    world.settle();
    // The callback in openDetail hasn't run, so the thread is still open and the user can try
    // again.
    EXPECT_FALSE(closed);
    EXPECT_EQ(world.snackbars(), QStringList{QString::fromUtf8(GetParam().message)});
}

INSTANTIATE_TEST_SUITE_P(Answers, TicketCloseRefusedTest,
    ::testing::Values(RefusedClose{"false", {false, std::nullopt}, "Failed to close ticket"},
        RefusedClose{"failure", {true, QStringLiteral("Exception: gone")}, "Failed to close ticket：gone"}));

TEST_F(TicketDetailTest, CloseWithinTwoSecondsOfAReplyIsIgnored)
{
    world.panel.detail = pending();
    TicketDetailPage* page = openDetail();
    page->replyField()->setPlainText(QStringLiteral("hello"));
    page->sendButton()->click();
    world.settle();
    // 1500 ms after the reply was sent. Replying and closing share the page's guard, so this tap
    // sends nothing to the panel.
    world.scheduler.advance(1500ms);
    page->closeButton()->click();
    world.settle();
    EXPECT_TRUE(world.panel.closes.isEmpty());
}

TEST_F(TicketDetailTest, ALoadAnsweredAfterThePageWentChangesNothing)
{
    SupportGate gate;
    // Set before the page opens, so that its very first load hangs. The page is then closed and
    // deleted by settle while the load is still waiting.
    world.panel.gate = &gate;
    world.panel.detail = pending();
    openDetail();
    world.window.topPage()->close();
    world.settle();
    // The load goes on with its page already gone, so the code after the wait mustn't touch it.
    // Running through without a crash is as much the point as the check below.
    gate.open();
    world.settle();
    EXPECT_EQ(world.window.findChild<TicketDetailPage*>(), nullptr);
}

// Every text of the thread that comes from the panel (the subject, each message) reads in its
// own direction, not the window's: an English message in a Persian window reads left to right
// with its full stop at its end and starts on the left; a Persian one in an English window
// starts on the right.
TEST_F(TicketDetailTest, EachTextFromThePanelReadsInItsOwnDirection)
{
    const QString english = QStringLiteral("Please send the log.");
    const QString persian = QStringLiteral("\u0644\u0637\u0641\u0627\u064b \u06af\u0632\u0627\u0631\u0634 \u0631\u0627 "
                                           "\u0628\u0641\u0631\u0633\u062a\u06cc\u062f.");
    const auto cases = test::ownDirectionCases(english, persian);
    for (const auto& c : cases) {
        // A new world for each case, because the window's direction has to be set before the page
        // and its labels are built.
        SupportWorld place;
        place.window.setLayoutDirection(c.window);
        Ticket t = ticket(7, c.text);
        t.message = QList<TicketMessage>{{c.text, 0, true}, {c.text, 1, false}};
        place.panel.detail = t;
        place.window.setRootPage(new QWidget);
        place.window.show();
        TicketDetailPage::open(&place.window, place.context, 7).then([](std::optional<QVariant>) {});
        place.settle();
        auto* page = place.window.findChild<TicketDetailPage*>();
        ASSERT_NE(page, nullptr) << c.name;
        QList<PlainLabel*> labels = page->messageLabels();
        labels.append(page->findChild<PlainLabel*>(QStringLiteral("ticketSubject")));
        // The list's card of the ticket: its subject and the preview of its last message.
        auto* card = new TicketCard(t, &place.window);
        labels.append(card->findChild<PlainLabel*>(QStringLiteral("ticketSubject")));
        labels.append(card->findChild<PlainLabel*>(QStringLiteral("ticketPreview")));
        // Two messages and the subject from the page, then the subject and the preview from the
        // card. A label that wasn't found is counted as a null pointer, which is why each is
        // checked again in the loop.
        ASSERT_EQ(labels.size(), 5) << c.name;
        const Qt::Alignment start = c.reading == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight;
        for (PlainLabel* label : labels) {
            ASSERT_NE(label, nullptr) << c.name;
            EXPECT_EQ(label->layoutDirection(), c.reading) << c.name;
            // Without AlignAbsolute Qt swaps left and right in a right-to-left widget, so
            // AlignLeft alone would mean the right edge there. The flag has to be part of the
            // alignment for the side to be the one named.
            EXPECT_EQ(label->QLabel::alignment() & Qt::AlignHorizontal_Mask, start | Qt::AlignAbsolute)
                << c.name << ": at the text's start";
            // A wrapped, selectable label lays its text out in a document of its own.
            if (auto* document = label->findChild<QTextDocument*>()) {
                EXPECT_EQ(document->begin().textDirection(), c.reading) << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace veskar
