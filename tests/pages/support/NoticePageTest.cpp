/*
 * Drives the notice page, its cards and its dialog as live widgets in a window, with the panel,
 * clock, image requests, snackbars and link launcher exposed through SupportWorld for a test to
 * set or read. The order matters: a test fills the panel before opening the page, because opening
 * starts the first fetch, and calls settle() before reading results that arrive later. Some tests
 * make the page the root; others push it over a plain root page through NoticePage::open, which
 * leaves a route to go back to. Tests that loop over cases build a new world for each, so fetch
 * counts, messages and widgets do not carry over.
 */
#include "pages/support/NoticePage.h"
#include "SupportWorld.h"
#include "pages/support/NoticeCard.h"
#include "pages/support/NoticeDialog.h"
#include "pages/support/NoticeListView.h"
#include "pages/support/NoticeText.h"
#include "support/TextDirection.h"
#include "widgets/IconButton.h"
#include "widgets/LoadStateView.h"
#include "widgets/PlainLabel.h"
#include "widgets/Route.h"
#include "widgets/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Sets only the flag, title and text. Picture address and date keep their defaults, so a test that
// needs them assigns them afterwards.
Notice notice(const QString& title, const QString& content, bool shown = true)
{
    Notice n;
    n.shown = shown;
    n.title = title;
    n.content = content;
    return n;
}

class NoticePageTest : public ::testing::Test {
protected:
    // Opens the page as the window's root and returns it after its first load has had its turn.
    // Notices, failures and gates must be set in the world before this call, since that load uses
    // them.
    NoticePage* openPage()
    {
        auto* page = new NoticePage(world.context);
        world.window.setRootPage(page);
        world.window.show();
        world.settle();
        return page;
    }
    // GoogleTest constructs the fixture anew for each test, so the clock, fetch count and window
    // start fresh each time.
    SupportWorld world;
};

TEST_F(NoticePageTest, ListsTheShownNoticesClosed)
{
    // The unshown notice sits in the middle, so a count of two proves it was filtered out rather
    // than cut off the end. The last one has no content and still gets a card.
    world.panel.notices = {notice(QStringLiteral("First"), QStringLiteral("a")),
        notice(QStringLiteral("Hidden"), QStringLiteral("b"), false), notice(QStringLiteral("Second"), {})};
    NoticePage* page = openPage();
    EXPECT_EQ(page->bodyName(), QStringLiteral("list"));
    ASSERT_EQ(page->cards().size(), 2);
    EXPECT_FALSE(page->cards()[0]->isExpanded());
    // A card that has not been opened has no text widget at all, so the body is built on expansion
    // and not merely hidden. Tests must open a card before using text().
    EXPECT_EQ(page->cards()[0]->text(), nullptr);
    // The heading keeps the theme's primary colour inside the list.
    auto* title = page->cards()[0]->findChild<PlainLabel*>(QStringLiteral("noticeTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->palette().color(title->foregroundRole()), ThemeHost::of(page).colorScheme().primary);
}

// A panel's 0 means no date was set: the card says so instead of showing 1970.
TEST_F(NoticePageTest, ANoticeDatedZeroSaysItsDateIsUnknown)
{
    struct Case {
        const char* name;
        std::optional<qint64> createdAt;
        QString shown;
    };
    // The card shows a calendar day in local time. Building the instant from the system time zone
    // keeps the expected day at 7 March wherever the test runs.
    const qint64 march7 = QDateTime(QDate(2024, 3, 7), QTime(9, 5), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
    const Case cases[] = {
        {"dated", march7, QStringLiteral("2024-03-07")},
        {"dated 0", 0, QStringLiteral("Date unknown")},
        {"dated before the epoch", -5, QStringLiteral("Date unknown")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own world with a single notice; the fixture's world is not used in
        // this test.
        SupportWorld local;
        Notice dated = notice(QStringLiteral("Dated"), QStringLiteral("a"));
        dated.createdAt = c.createdAt;
        local.panel.notices = {dated};
        auto* page = new NoticePage(local.context);
        local.window.setRootPage(page);
        local.window.show();
        local.settle();
        ASSERT_EQ(page->cards().size(), 1);
        auto* date = page->cards()[0]->findChild<PlainLabel*>(QStringLiteral("noticeDate"));
        ASSERT_NE(date, nullptr);
        // U+2066 and U+2069 are Unicode's invisible direction isolates. They are removed so that
        // the comparison covers only the characters a reader sees.
        EXPECT_EQ(date->text().remove(QChar(0x2066)).remove(QChar(0x2069)), c.shown);
    }
}

TEST_F(NoticePageTest, TappingAHeadingOpensAndClosesThatCard)
{
    // One Markdown body and one HTML body. The second is the one opened, so the test also shows
    // that the format is decided for each notice.
    world.panel.notices = {notice(QStringLiteral("First"), QStringLiteral("Read **this**")),
        notice(QStringLiteral("Second"), QStringLiteral("<b>bold</b>"))};
    NoticePage* page = openPage();
    NoticeCard* second = page->cards()[1];
    QTest::mouseClick(second->heading(), Qt::LeftButton);
    world.settle();
    EXPECT_TRUE(second->isExpanded());
    EXPECT_FALSE(page->cards()[0]->isExpanded());
    ASSERT_NE(second->text(), nullptr);
    EXPECT_TRUE(second->text()->isHtml());
    // The tags were interpreted, not printed: "<b>bold</b>" comes out as "bold".
    EXPECT_EQ(second->text()->toPlainText(), QStringLiteral("bold"));
    QTest::mouseClick(second->heading(), Qt::LeftButton);
    // Read without settling, so the expanded state has to flip during the click itself.
    EXPECT_FALSE(second->isExpanded());
}

TEST_F(NoticePageTest, RefreshWithinTwoSecondsIsRefusedWithAMessage)
{
    world.panel.notices = {notice(QStringLiteral("First"), {})};
    NoticePage* page = openPage();
    QTest::mouseClick(page->cards()[0]->heading(), Qt::LeftButton);
    ASSERT_TRUE(page->cards()[0]->isExpanded());

    // The wait runs from the load made on opening. 1999 ms is one short of two seconds, so this
    // press must not fetch.
    world.scheduler.advance(std::chrono::milliseconds(1999));
    page->refreshButton()->click();
    world.settle();
    EXPECT_EQ(world.panel.noticeFetches, 1);
    EXPECT_EQ(world.snackbars(), QStringList{QStringLiteral("Do not refresh frequently")});
    // A refused refresh leaves the list as it was; the open card stays open because nothing was
    // reloaded.
    EXPECT_TRUE(page->cards()[0]->isExpanded());

    // This reaches exactly 2000 ms, which is accepted. It also shows that the refused press did
    // not restart the wait, since that press was only 1 ms earlier.
    world.scheduler.advance(std::chrono::milliseconds(1));
    page->refreshButton()->click();
    world.settle();
    EXPECT_EQ(world.panel.noticeFetches, 2);
    // A load closes every card again.
    ASSERT_EQ(page->cards().size(), 1);
    EXPECT_FALSE(page->cards()[0]->isExpanded());
}

TEST_F(NoticePageTest, RefreshActionIsASpinnerWhileLoading)
{
    SupportGate gate;
    // Must be set before the page opens, because the fetch starts then. While the gate is shut the
    // load stays pending, which holds the page in its loading state for the checks below.
    world.panel.gate = &gate;
    NoticePage* page = openPage();
    EXPECT_EQ(page->bodyName(), QStringLiteral("loading"));
    EXPECT_FALSE(page->refreshButton()->isEnabled());
    gate.open();
    world.settle();
    EXPECT_TRUE(page->refreshButton()->isEnabled());
    // The panel was given no notices, so the finished load ends in "empty" and not in "list".
    EXPECT_EQ(page->bodyName(), QStringLiteral("empty"));
}

TEST_F(NoticePageTest, FailureShowsTheCleanedErrorAndRetryKeepsTheGuard)
{
    world.panel.noticesFailure = QStringLiteral("Exception: Invalid response format");
    NoticePage* page = openPage();
    EXPECT_EQ(page->bodyName(), QStringLiteral("error"));
    // The leading "Exception: " is stripped before the reason is shown.
    EXPECT_EQ(page->errorText(), QStringLiteral("Invalid response format"));

    // With the failure cleared, a fetch would now succeed. The page still showing "error" after
    // the first retry therefore proves that no fetch took place.
    world.panel.noticesFailure.reset();
    // Retry obeys the same two-second wait as the refresh button, and a failed load starts that
    // wait too: 1500 ms is refused, and 500 ms more makes 2000 and passes.
    world.scheduler.advance(std::chrono::milliseconds(1500));
    page->retryButton()->click();
    world.settle();
    EXPECT_EQ(world.panel.noticeFetches, 1);
    EXPECT_EQ(world.snackbars(), QStringList{QStringLiteral("Do not refresh frequently")});
    EXPECT_EQ(page->bodyName(), QStringLiteral("error"));

    world.scheduler.advance(std::chrono::milliseconds(500));
    page->retryButton()->click();
    world.settle();
    EXPECT_EQ(world.panel.noticeFetches, 2);
    EXPECT_EQ(page->bodyName(), QStringLiteral("empty"));
}

TEST_F(NoticePageTest, AFailureShowsItsReasonUnderTheOneHeading)
{
    world.panel.noticesFailureHeading = QStringLiteral("Loading failed");
    world.panel.noticesFailure = QStringLiteral("The server's answer could not be read");
    NoticePage* page = openPage();
    EXPECT_EQ(page->bodyName(), QStringLiteral("error"));
    EXPECT_EQ(page->errorText(), QStringLiteral("The server's answer could not be read"));
    QStringList shown;
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        // Labels that exist but are not on screen are skipped, so only what the user can read is
        // counted.
        if (label->isVisible()) {
            shown.append(label->text());
        }
    }
    // The texts are joined with a line break so that the heading cannot be formed by accident
    // across two neighbouring labels. The message on failure lists the labels found.
    EXPECT_EQ(shown.join(QLatin1Char('\n')).count(QStringLiteral("Loading failed")), 1)
        << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(NoticePageTest, FortyThousandNoticesBuildOnlyTheCardsInSightAndGoAwayWithThePage)
{
    constexpr int kNotices = 40000;
    for (int i = 0; i < kNotices; ++i) {
        world.panel.notices.append(notice(QStringLiteral("Notice %1").arg(i), QStringLiteral("Body %1").arg(i)));
    }
    // A plain page goes underneath so that the notice page is a second route, which the back
    // button at the end can close.
    world.window.setRootPage(new QWidget);
    world.window.show();
    NoticePage::open(&world.window, world.context);
    world.settle();
    // A QPointer becomes null when its object is destroyed, which is how the end of the test can
    // tell that the page is gone.
    QPointer<NoticePage> page = world.window.findChild<NoticePage*>();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->bodyName(), QStringLiteral("list"));
    // count() covers the whole model, while cards() holds just the widgets built so far. A row
    // outside that set has no card, and builtCard() returns null for it.
    EXPECT_EQ(page->list()->count(), kNotices);
    // The window holds a handful of cards; that many are built, not forty thousand.
    const int inSight = static_cast<int>(page->cards().size());
    EXPECT_GT(inSight, 0);
    EXPECT_LT(inSight, 40);
    ASSERT_NE(page->list()->builtCard(0), nullptr);

    // The keyboard reaches the last notice and opens it; the first card is gone meanwhile.
    page->list()->setFocus();
    QTest::keyClick(page->list(), Qt::Key_End);
    world.settle();
    QTest::keyClick(page->list(), Qt::Key_Return);
    world.settle();
    NoticeCard* last = page->list()->builtCard(kNotices - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_TRUE(last->isExpanded());
    ASSERT_NE(last->text(), nullptr);
    // Rows count from 0, so the last of 40000 is row 39999 and carries the text "Body 39999". This
    // ties the built card to the right notice.
    EXPECT_EQ(last->text()->toPlainText(), QStringLiteral("Body 39999"));
    // Cards are released as well as built: after the jump to the end, row 0 has lost its widget. A
    // card pointer should not be kept across scrolling.
    EXPECT_EQ(page->list()->builtCard(0), nullptr);
    EXPECT_LT(page->cards().size(), 40);
    // Watches an expanded card, so that its text widget is part of what must go away with the
    // page.
    QPointer<NoticeCard> held(last);

    auto* back = world.window.topPage()->content()->findChild<IconButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    back->click();
    world.settle();
    // Objects released with deleteLater() are destroyed when their deferred-delete event is
    // delivered. Sending those events here makes sure that has happened before the pointers are
    // checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page);
    EXPECT_FALSE(held);
}

// Opened the way the application opens it, the list answers the keys that move through it at
// once: End and Ctrl+End go to the last notice, Home and Ctrl+Home back to the first.
TEST_F(NoticePageTest, EndAndHomeMoveTheListFromTheMomentItOpens)
{
    for (int i = 0; i < 200; ++i) {
        world.panel.notices.append(notice(QStringLiteral("Notice %1").arg(i), QStringLiteral("Body %1").arg(i)));
    }
    world.window.setRootPage(new QWidget);
    world.window.show();
    world.window.activateWindow();
    // QApplication::focusWidget() returns null unless a window of the application is active, so
    // the loop below depends on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&world.window));
    NoticePage::open(&world.window, world.context);
    world.settle();
    QPointer<NoticePage> page = world.window.findChild<NoticePage*>();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->bodyName(), QStringLiteral("list"));
    QScrollBar* bar = page->list()->verticalScrollBar();
    // The order is deliberate: the list opens at the top, and each press goes to the end opposite
    // the one before, so every key has to cause a move to pass.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool atEnd;
    } presses[] = {
        {"End", Qt::Key_End, Qt::NoModifier, true},
        {"Home", Qt::Key_Home, Qt::NoModifier, false},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, true},
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, false},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.name);
        // Keys go to whichever widget holds the focus, with no setFocus() on the list first. That
        // is what proves the list can be steered as soon as it opens.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, p.key, p.modifiers);
        world.settle();
        // Three things must agree: the current row, the scroll position and the card built at that
        // row. Moving the selection without scrolling, or the reverse, would fail. With 200
        // notices the last row is 199.
        EXPECT_EQ(page->list()->currentIndex().row(), p.atEnd ? 199 : 0);
        EXPECT_EQ(bar->value(), p.atEnd ? bar->maximum() : 0);
        EXPECT_NE(page->list()->builtCard(p.atEnd ? 199 : 0), nullptr);
    }
}

TEST_F(NoticePageTest, AHugeNoticeShowsABoundedPreviewAndMoreOpensItWhole)
{
    struct Case {
        const char* name;
        QString content;
        bool cut;
    };
    // The blank line after each entry makes it a Markdown paragraph of its own, so this text tests
    // the limit on blocks as well as the one on characters.
    QString lines;
    for (int i = 0; i < 5000; ++i) {
        lines += QStringLiteral("line %1\n\n").arg(i);
    }
    // The long cases are large in different ways: a run of markup characters, a word with no place
    // to break, very many paragraphs, and one long HTML paragraph. The short one checks that
    // ordinary text is left whole.
    const Case cases[] = {
        {"stars", QString(100000, QLatin1Char('*')), true},
        {"one long word", QString(100000, QLatin1Char('a')), true},
        {"many paragraphs", lines, true},
        {"long html", QStringLiteral("<p>") + QString(50000, QLatin1Char('b')) + QStringLiteral("</p>"), true},
        {"short", QStringLiteral("Read **this**"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SupportWorld local;
        local.panel.notices = {notice(QStringLiteral("Huge"), c.content)};
        local.window.setRootPage(new QWidget);
        local.window.show();
        NoticePage::open(&local.window, local.context);
        local.settle();
        auto* page = local.window.findChild<NoticePage*>();
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->cards().size(), 1);
        QTest::mouseClick(page->cards()[0]->heading(), Qt::LeftButton);
        local.settle();
        NoticeCard* card = page->cards()[0];
        ASSERT_NE(card->text(), nullptr);
        EXPECT_EQ(card->text()->isCut(), c.cut);
        // The preview is bounded twice, by characters and by blocks, and each bound tolerates one
        // more than its constant. A new kind of content has to respect both.
        EXPECT_LE(card->text()->toPlainText().size(), NoticeText::kCardChars + 1);
        EXPECT_LE(card->text()->document()->blockCount(), NoticeText::kCardLines + 1);
        if (!c.cut) {
            // The button is created only for cut text, so callers must expect null here. The short
            // case has nothing further to open.
            EXPECT_EQ(card->moreButton(), nullptr);
            continue;
        }
        // The keyboard reaches More from the list.
        ASSERT_NE(card->moreButton(), nullptr);
        page->list()->setFocus();
        // One Tab from the list must land on the button inside the card, so the full text can be
        // reached without a mouse.
        QTest::keyClick(page->list(), Qt::Key_Tab);
        EXPECT_EQ(local.window.focusWidget(), card->moreButton());
        card->moreButton()->click();
        local.settle();
        auto* dialog = local.window.findChild<NoticeDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Huge"));
        // Longer than the largest preview a card may show, so the dialog was given the notice's
        // own content and not the shortened text.
        EXPECT_GT(dialog->text()->toPlainText().size(), NoticeText::kCardChars + 1);
    }
}

TEST_F(NoticePageTest, CardsShowPictureDateAndTheirStandIns)
{
    Notice full = notice(QStringLiteral("Pictured"), {});
    full.imgUrl = QStringLiteral("https://images.example/a.png");
    full.createdAt = QDateTime(QDate(2024, 3, 7), QTime(9, 5), QTimeZone::systemTimeZone()).toSecsSinceEpoch();
    Notice broken = notice(QStringLiteral("Broken"), {});
    broken.imgUrl = QStringLiteral("https://images.example/broken.png");
    // Built without the helper so that title, picture and date are all left out. Its card falls
    // back to the title "Notice" and creates neither a date label nor a picture widget.
    Notice bare;
    bare.shown = true;
    // Set before the page opens, since opening it is what makes the cards ask for their pictures.
    world.brokenImages = {QUrl(QStringLiteral("https://images.example/broken.png"))};
    world.panel.notices = {full, broken, bare};
    NoticePage* page = openPage();
    world.settle();
    ASSERT_EQ(page->cards().size(), 3);
    EXPECT_TRUE(page->cards()[0]->showsPicture());
    ASSERT_NE(page->cards()[0]->dateLabel(), nullptr);
    EXPECT_EQ(page->cards()[0]->dateLabel()->text(), QStringLiteral("2024-03-07"));
    EXPECT_FALSE(page->cards()[1]->showsPicture());
    // A picture that fails to load is replaced by a placeholder, unlike a notice with no picture
    // address, which gets no picture widget.
    EXPECT_TRUE(page->cards()[1]->showsPicturePlaceholder());
    EXPECT_EQ(page->cards()[2]->findChild<PlainLabel*>(QStringLiteral("noticeTitle"))->text(),
        QStringLiteral("Notice"));
    EXPECT_EQ(page->cards()[2]->dateLabel(), nullptr);
    EXPECT_EQ(page->cards()[2]->findChild<QWidget*>(QStringLiteral("noticePicture")), nullptr);
}

TEST_F(NoticePageTest, ContentFetchesOnlyWebPicturesAndOpensOnlyWebLinks)
{
    // Mixes one web picture with a local file and a bundled resource, adds a script, and pairs a
    // javascript link with a web link. One body thus covers what must be used and what must be
    // ignored.
    world.panel.notices = {notice(QStringLiteral("Links"),
        QStringLiteral("<p><img src=\"https://images.example/ok.png\"><img src=\"file:///etc/hostname\">"
                       "<img src=\"qrc:/veskar/icons/close.svg\"><script>document.title='x'</script>"
                       "<a href=\"javascript:alert(1)\">bad</a> <a href=\"https://example.com/\">good</a></p>"))};
    NoticePage* page = openPage();
    QTest::mouseClick(page->cards()[0]->heading(), Qt::LeftButton);
    world.settle();
    NoticeText* text = page->cards()[0]->text();
    ASSERT_NE(text, nullptr);
    // The world records the requested addresses, so an exact match shows that the web picture was
    // asked for once and the other two sources not at all.
    EXPECT_EQ(world.images, QList<QUrl>{QUrl(QStringLiteral("https://images.example/ok.png"))});
    EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("document.title")));
    // Emitting the signal drives the link handler directly, with no need to find the link's
    // position on screen. The web link that follows shows that the handler does launch what it
    // accepts.
    emit text->anchorClicked(QUrl(QStringLiteral("javascript:alert(1)")));
    emit text->anchorClicked(QUrl(QStringLiteral("https://example.com/")));
    EXPECT_EQ(world.services.launcher.launched, QList<QUrl>{QUrl(QStringLiteral("https://example.com/"))});
}

TEST_F(NoticePageTest, ANoticeBeyondWhatRendersInAMomentIsShownAsItsPlainText)
{
    QString deep;
    // 50000 nested, unclosed elements hold only a few words of text: the cost lies in the depth,
    // not in what is read.
    for (int i = 0; i < 50000; ++i) {
        deep += QStringLiteral("<div>");
    }
    deep += QStringLiteral("Service note");
    world.panel.notices = {notice(QStringLiteral("Deep"), deep),
        notice(QStringLiteral("Plain"), QStringLiteral("<b>ok</b>"))};
    NoticePage* page = openPage();
    for (NoticeCard* card : page->cards()) {
        QTest::mouseClick(card->heading(), Qt::LeftButton);
        world.settle();
    }
    ASSERT_NE(page->cards()[0]->text(), nullptr);
    EXPECT_TRUE(page->cards()[0]->text()->isShownPlain());
    // For HTML the plain form has its tags removed, so the reader sees the words and not the
    // markup.
    EXPECT_EQ(page->cards()[0]->text()->toPlainText(), QStringLiteral("Service note"));
    ASSERT_NE(page->cards()[1]->text(), nullptr);
    // The fallback is decided per notice: a costly neighbour does not turn this one plain. Opening
    // this card also left the first one open, as its text is still there.
    EXPECT_FALSE(page->cards()[1]->text()->isShownPlain());
}

TEST_F(NoticePageTest, OpensAsAPageWithTitleAndBackArrow)
{
    world.window.setRootPage(new QWidget);
    world.window.show();
    NoticePage::open(&world.window, world.context);
    world.settle();
    auto* page = world.window.findChild<NoticePage*>();
    ASSERT_NE(page, nullptr);
    // The root page and the notice page. Going back must bring this down to one.
    ASSERT_EQ(world.window.routes().size(), 2);
    auto* back = world.window.topPage()->content()->findChild<IconButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    back->click();
    world.settle();
    EXPECT_EQ(world.window.routes().size(), 1);
}

// A window size and the dialog width expected in it.
struct DialogSizeCase {
    QSize window;
    int width;
};

class NoticeDialogSizeTest : public ::testing::TestWithParam<DialogSizeCase> { };

TEST_P(NoticeDialogSizeTest, FollowsTheWindow)
{
    SupportWorld world;
    world.window.resize(GetParam().window);
    world.window.setRootPage(new QWidget);
    world.window.show();
    NoticeDialog::open(&world.window, world.context, QStringLiteral("Title"), QStringLiteral("Body"));
    world.settle();
    auto* dialog = world.window.findChild<NoticeDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->width(), GetParam().width);
    // Centred for the size it has, in either reading direction.
    const QSize window = GetParam().window;
    EXPECT_EQ(dialog->geometry().center(), QRect(QPoint(), window).center());
    // The left and right margins must be equal. QRect::right() is the last column inside the
    // rectangle, hence the extra 1: in a 600 wide window a 480 wide dialog covers 60 to 539, and
    // 600 - 539 - 1 = 60.
    EXPECT_EQ(dialog->x(), window.width() - dialog->geometry().right() - 1);
}

// The widths fit four fifths of the window with a ceiling of 800: 600 gives 480, 900 gives 720,
// and 2000 would give 1600 but stops at 800.
INSTANTIATE_TEST_SUITE_P(Windows, NoticeDialogSizeTest,
    ::testing::Values(DialogSizeCase{{2000, 900}, 800}, DialogSizeCase{{600, 700}, 480},
        DialogSizeCase{{900, 700}, 720}));

TEST(NoticeDialogTest, AMarkdownNoticeBeyondTheBoundsIsShownAsItsSource)
{
    SupportWorld world;
    world.window.setRootPage(new QWidget);
    world.window.show();
    QString marks;
    // Makes 20000 characters, half of them asterisks, so the load comes from the number of
    // emphasis marks.
    for (int i = 0; i < 10000; ++i) {
        marks += QStringLiteral("*a");
    }
    NoticeDialog::open(&world.window, world.context, QStringLiteral("Marks"), marks);
    world.settle();
    auto* dialog = world.window.findChild<NoticeDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->text()->isShownPlain());
    // Markdown that is too costly is shown exactly as written, asterisks included, whereas HTML in
    // the same position loses its tags.
    EXPECT_EQ(dialog->text()->toPlainText(), marks);
}

TEST(NoticeDialogTest, ShowsTitleAndContentAndClosesOnItsButton)
{
    SupportWorld world;
    world.window.setRootPage(new QWidget);
    world.window.show();
    NoticeDialog::open(&world.window, world.context, QStringLiteral("Maintenance"),
        QStringLiteral("# Tonight\nAt *ten*"));
    world.settle();
    auto* dialog = world.window.findChild<NoticeDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("Maintenance"));
    EXPECT_FALSE(dialog->text()->isHtml());
    // The heading and emphasis marks are gone and each block is one line, so the text was rendered
    // as Markdown.
    EXPECT_EQ(dialog->text()->toPlainText(), QStringLiteral("Tonight\nAt ten"));
    dialog->closeButton()->click();
    world.settle();
    EXPECT_EQ(world.window.routes().size(), 1);
}

// A notice's title and body come from the panel and read in their own direction, not the
// window's: an English notice in a Persian window starts on the left and ends with its full
// stop, a Persian one in an English window starts on the right. In the list and in the dialog.
TEST(NoticeDirectionTest, TitleAndBodyReadInTheirOwnDirection)
{
    const QString english = QStringLiteral("Maintenance tonight.");
    const QString persian = QStringLiteral("\u062a\u0639\u0645\u06cc\u0631\u0627\u062a \u0627\u0645\u0634\u0628.");
    const auto cases = test::ownDirectionCases(english, persian);
    for (const auto& c : cases) {
        SupportWorld world;
        // Set before the page and the dialog are created, so both are built in a window of this
        // direction.
        world.window.setLayoutDirection(c.window);
        // Two paragraphs: each reads in its own direction.
        world.panel.notices = {notice(c.text, c.text + QStringLiteral("\n\n") + c.text)};
        auto* page = new NoticePage(world.context);
        world.window.setRootPage(page);
        world.window.show();
        world.settle();
        ASSERT_EQ(page->cards().size(), 1) << c.name;
        NoticeCard* card = page->cards()[0];
        QTest::mouseClick(card->heading(), Qt::LeftButton);
        world.settle();
        ASSERT_NE(card->text(), nullptr) << c.name;
        // Opened over the page while the card is still expanded, so the list and the dialog can be
        // checked in the same window.
        NoticeDialog::open(&world.window, world.context, c.text, c.text);
        world.settle();
        auto* dialog = world.window.findChild<NoticeDialog*>();
        ASSERT_NE(dialog, nullptr) << c.name;
        // Qt swaps left and right alignment in right-to-left widgets unless AlignAbsolute is set.
        // With the flag, a Persian title stays on the right side in either kind of window.
        const Qt::Alignment start = (c.reading == Qt::LeftToRight ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute;
        for (PlainLabel* title : {card->findChild<PlainLabel*>(QStringLiteral("noticeTitle")), dialog->titleLabel()}) {
            ASSERT_NE(title, nullptr) << c.name;
            EXPECT_EQ(title->layoutDirection(), c.reading) << c.name;
            // Naming QLabel reads the alignment held by the base class, whatever PlainLabel offers
            // under that name. The horizontal mask includes AlignAbsolute, so the flag is compared
            // too and only the vertical part is dropped.
            EXPECT_EQ(title->QLabel::alignment() & Qt::AlignHorizontal_Mask, start) << c.name;
        }
        for (NoticeText* body : {card->text(), dialog->text()}) {
            // Direction belongs to each paragraph, so every block is checked; looking at the first
            // alone would miss a second one that follows the window.
            for (QTextBlock block = body->document()->begin(); block.isValid(); block = block.next()) {
                EXPECT_EQ(block.textDirection(), c.reading) << c.name << ": " << block.text().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace veskar
