/*
 * Checks a splash screen on two levels. SplashStatus is tested as a plain value: from lines,
 * failure, error text and retry flag it derives the shown lines, their styles, the title and the
 * buttons. SplashView is then given such a status, sized and shown, and its panel, artwork, pulse
 * and error dialog are measured. Layout changes can wait in the event queue, so several tests
 * process events between a change and the reading of geometry. Many expected sizes come from the
 * theme's tokens rather than from literals.
 */
#include "widgets/SplashView.h"
#include "TestSupport.h"
#include "widgets/ElidedText.h"
#include "widgets/FlowLayout.h"
#include "widgets/SplashStatusPanel.h"
#include "widgets/ValueAnimation.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace veskar {
namespace {

// Asks for the theme at each call, so the expected values follow whichever theme is in force at
// that point.
const ThemeTokens::Splash& splashTokens()
{
    return theme().tokens().splash;
}

TEST(SplashStatus, ShowsTheLastThreeLinesFadingOut)
{
    const auto& t = splashTokens();
    struct Case {
        QStringList lines;
        QStringList shown;
        QList<double> opacities;
        QList<int> sizes;
    };
    const Case cases[] = {
        {{}, {}, {}, {}},
        {{QStringLiteral("a")}, {QStringLiteral("a")}, {1.0}, {15}},
        {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("a"), QStringLiteral("b")}, {0.55, 1.0}, {12, 15}},
        {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")},
            {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}, {0.35, 0.55, 1.0}, {11, 12, 15}},
    };
    for (const auto& c : cases) {
        const SplashStatus s(c.lines, false, {}, false);
        EXPECT_EQ(s.displayLines(), c.shown);
        for (int i = 0; i < c.shown.size(); ++i) {
            EXPECT_DOUBLE_EQ(s.lineStyle(i, t).opacity, c.opacities[i]);
            EXPECT_EQ(s.lineStyle(i, t).fontSize, c.sizes[i]);
        }
    }
    // A single line is also the newest one, so index 0 must get the newest line's weight here and
    // not that of a faded older line.
    EXPECT_EQ(SplashStatus({QStringLiteral("a")}, false, {}, false).lineStyle(0, t).weight, 600);
}

TEST(SplashStatus, ButtonsFollowFailureRetryAndError)
{
    struct Case {
        const char* name;
        bool failed;
        QString error;
        bool canRetry;
        bool retry, details;
        const char* title;
    };
    // An error text of nothing but white space counts as no error, so it offers no details. While
    // the start is still running, neither button shows, even with an error text and a possible
    // retry.
    const Case cases[] = {
        {"failed, retry, blank error", true, QStringLiteral("  \n "), true, true, false, "Initialization failed"},
        {"failed, error, no retry", true, QStringLiteral("boom"), false, false, true, "Initialization failed"},
        {"failed, neither", true, QString(), false, false, false, "Initialization failed"},
        {"failed, both", true, QStringLiteral("boom"), true, true, true, "Initialization failed"},
        {"running with an error text", false, QStringLiteral("boom"), true, false, false, "Initializing"},
    };
    for (const auto& c : cases) {
        const SplashStatus s({QStringLiteral("x")}, c.failed, c.error, c.canRetry);
        EXPECT_EQ(s.showsRetry(), c.retry) << c.name;
        EXPECT_EQ(s.showsErrorDetails(), c.details) << c.name;
        EXPECT_EQ(s.title(englishTexts()), QString::fromUtf8(c.title)) << c.name;
    }
    EXPECT_EQ(SplashStatus({}, true, {}, false).titleColor(splashTokens()), splashTokens().failure);
    EXPECT_EQ(SplashStatus({}, false, {}, false).titleColor(splashTokens()), QColor(Qt::white));
}

TEST(SplashStatus, ErrorDialogNeverExceeds640OrSixtyPercentOfTheHeight)
{
    // The large window reaches the width cap of 640, and 60 percent of 1000 gives 600. In the
    // small one the window limits both: the width falls to 450 and 60 percent of 400 gives 240.
    EXPECT_EQ(SplashStatus::errorDialogLimits({2000, 1000}, splashTokens()), QSize(640, 600));
    EXPECT_EQ(SplashStatus::errorDialogLimits({500, 400}, splashTokens()), QSize(450, 240));
}

TEST(SplashView, RetryButtonReportsRetry)
{
    SplashView view(englishTexts());
    // The error is a single space, so retry is offered without a details button beside it.
    view.setStatus({{QStringLiteral("one"), QStringLiteral("two")}, true, QStringLiteral(" "), true});
    view.resize(800, 600);
    view.show();
    // The spy must be connected before the click, as it records just the signals sent after its
    // creation.
    QSignalSpy retries(&view, &SplashView::retryRequested);
    QPushButton* retry = view.panel()->retryButton();
    ASSERT_TRUE(retry->isVisible());
    EXPECT_FALSE(view.panel()->errorDetailsButton()->isVisible());
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_EQ(retries.count(), 1);
}

TEST(SplashView, AnUpdateOfAShownViewKeepsThePanelAtItsFullHeight)
{
    // Every progress line is an update; the panel used to collapse to a few pixels.
    SplashView view(englishTexts());
    view.resize(800, 600);
    view.show();
    QStringList lines;
    for (const char* line : {"Syncing time", "Fetching configuration", "Checking availability"}) {
        // The list grows by one line each round, so the panel has to find a new height on a view
        // that is already visible.
        lines.append(QString::fromUtf8(line));
        view.setStatus({lines, false, {}, false});
        // Runs the layout requests posted by the update; the geometry read below could otherwise
        // still be the old one.
        QApplication::processEvents();
        SplashStatusPanel* panel = view.panel();
        // The panel's height depends on its width through wrapping, so it is compared with
        // heightForWidth() at the width it really has.
        EXPECT_EQ(panel->height(), panel->heightForWidth(panel->width())) << line;
        const QRectF title = panel->titleRect();
        EXPECT_GE(title.height(), splashTokens().titleSize);
        for (const QRectF& rect : panel->lineRects())
            EXPECT_GE(rect.height(), splashTokens().olderSize) << line;
        // QRect::bottom() is the last row inside the panel. In a view 600 high the last row is
        // 599, hence the 1 taken off besides the token's distance.
        EXPECT_EQ(panel->geometry().bottom(), view.height() - 1 - splashTokens().panelBottom);
    }
    // Failing with both an error and a retry adds the buttons, which must make the panel taller
    // instead of squeezing the lines.
    view.setStatus({lines, true, QStringLiteral("boom"), true});
    QApplication::processEvents();
    SplashStatusPanel* panel = view.panel();
    EXPECT_EQ(panel->height(), panel->heightForWidth(panel->width()));
    QPushButton* retryButton = panel->retryButton();
    // Converted to the panel's coordinates, because lineRects() is compared in those and the
    // button may sit in a widget nested inside the panel.
    const QRect retry(retryButton->mapTo(panel, QPoint()), retryButton->size());
    EXPECT_GE(retry.top(), qRound(panel->lineRects().last().bottom()) + splashTokens().lineGap);
    EXPECT_EQ(retry.height(), theme().tokens().sizes.buttonHeight);
}

TEST(SplashView, TheArtworkStaysClearOfTheStatusPanelInLowWindows)
{
    // The window's content below the title bar; the failed state has the tallest panel.
    struct Case {
        QSize size;
        bool failed;
        bool fullSize;  // the artwork keeps half the width
    };
    // The first three windows are too low for the artwork at full size beside the panel's height;
    // the last two are narrow for their height, so the width sets the size.
    const Case cases[] = {
        {{900, 560}, true, false},
        {{900, 560}, false, false},
        {{1100, 680}, true, false},
        {{380, 460}, true, true},
        {{800, 1000}, true, true},
    };
    const auto& t = splashTokens();
    const QStringList lines{QStringLiteral("Syncing time"), QStringLiteral("Fetching configuration"),
        QStringLiteral("Checking availability")};
    for (const Case& c : cases) {
        SplashView view(englishTexts());
        // The error text is passed in the running case too, where it must not add a button or
        // height.
        view.setStatus({lines, c.failed, QStringLiteral("boom"), true});
        view.resize(c.size);
        view.show();
        QApplication::processEvents();
        const QRectF image = view.imageRect();
        const std::string name = std::to_string(c.size.width()) + "x" + std::to_string(c.size.height());
        // At the largest pulse the artwork still ends above the panel.
        const double grownBottom = image.center().y() + image.height() * t.pulseTo / 2;
        EXPECT_LE(grownBottom, view.panel()->geometry().top()) << name;
        // The pulse grows the artwork about its centre, so half of the growth goes above the
        // resting top. At a scale of 1.03, an image 400 high needs 6 pixels there.
        EXPECT_GE(image.top() - image.height() * (t.pulseTo - 1) / 2, 0) << name;
        // Full size means exactly the token's share of the width: 190 in a window 380 wide. In the
        // low windows the width must differ from that share.
        EXPECT_EQ(image.width() == c.size.width() * t.imageFraction, c.fullSize) << name;
        // A lower bound, so that making room for the panel cannot shrink the artwork to almost
        // nothing: in a window 900 wide, it must stay wider than 150.
        EXPECT_GT(image.width(), c.size.width() * t.imageFraction / 3) << name;
        EXPECT_DOUBLE_EQ(image.center().x(), c.size.width() / 2.0) << name;
    }
}

TEST(SplashView, LinesAreCutWithAnEllipsisAndTheLastKeepsTwoPixelsBelow)
{
    SplashView view(englishTexts());
    view.resize(320, 600);
    view.show();
    const QString longLine = QStringLiteral(
        "Cannot connect to any of the gateway endpoints listed by the remote configuration; the last one answered "
        "with a time-out after eight seconds, and so did every other");
    view.setStatus({{QStringLiteral("Syncing time"), longLine}, false, {}, false});
    // Ends the entrance animation at once, so that the lines are measured in their final state and
    // not on the way there.
    view.panel()->lineEntrance()->jumpToEnd();
    const QStringList shown = view.panel()->shownLines();
    ASSERT_EQ(shown.size(), 2);
    // The panel returns a wrapped line as one entry with line breaks inside, so two entries remain
    // although the last fills several rows.
    const QStringList lastLines = shown.last().split(QLatin1Char('\n'));
    EXPECT_EQ(lastLines.size(), splashTokens().lineMaxLines);
    // U+2026 is the single ellipsis character, not three full stops.
    EXPECT_TRUE(lastLines.last().endsWith(QChar(0x2026)));
    // The panel ends 2 px below the last line's text block.
    const QRectF last = view.panel()->lineRects().last();
    EXPECT_EQ(view.panel()->height() - qRound(last.bottom()), splashTokens().lineGap);
}

TEST(SplashView, ButtonsWrapOntoASecondRowWhenNarrow)
{
    SplashView view(englishTexts());
    view.setStatus({{QStringLiteral("x")}, true, QStringLiteral("boom"), true});
    view.resize(800, 600);
    view.show();
    QPushButton* retry = view.panel()->retryButton();
    QPushButton* details = view.panel()->errorDetailsButton();
    // At 800 wide both buttons fit side by side; this is the starting point that the narrow case
    // is compared with.
    EXPECT_EQ(retry->y(), details->y());
    view.resize(200, 600);
    QApplication::processEvents();
    EXPECT_GT(details->y(), retry->y() + retry->height());
    // Wrapping is not enough: the panel must also have grown, or the second row would lie outside
    // it and be clipped.
    EXPECT_TRUE(view.panel()->rect().contains(details->geometry()));
    EXPECT_TRUE(view.panel()->rect().contains(retry->geometry()));
}

TEST(SplashView, ErrorDetailsStayReadableOnBlackInEveryTheme)
{
    for (const Theme& t : {purpleLight(), Theme::make(kTealSeed, Brightness::light),
             Theme::make(0xFFFFB300, Brightness::light), Theme::make(kPurpleSeed, Brightness::dark)}) {
        // Lives for one round of the loop and is made before the view, so the view is built and
        // painted under the theme being tested.
        ScopedTheme scoped(t);
        SplashView view(englishTexts());
        view.setStatus({{QStringLiteral("x")}, true, QStringLiteral("boom"), true});
        view.resize(600, 400);
        view.show();
        QPushButton* details = view.panel()->errorDetailsButton();
        const QImage image = picture(view);
        // Inside the border, where only the label and the background are.
        const int h = details->height();
        // The inset scales with the button: at a height of 40 it takes 20 pixels off each side and
        // 10 off the top and bottom.
        const QRect area =
            QRect(details->mapTo(&view, QPoint()), details->size()).adjusted(h / 2, h / 4, -h / 2, -h / 4);
        // Antialiased edges of the letters blend into the black background, so the brightest pixel
        // comes closest to the label's own colour. Starting from black makes an unpainted label
        // fail the contrast check.
        QColor brightest(Qt::black);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixelColor(x, y).lightness() > brightest.lightness())
                    brightest = image.pixelColor(x, y);
        EXPECT_GE(contrast(brightest, Qt::black), 4.5) << QString::number(t.seed(), 16) << " dark " << t.isDark();
    }
}

TEST(SplashView, ErrorDetailsOpenWithoutAnEventLoopOfTheirOwn)
{
    SplashView view(englishTexts());
    const QString error = QStringLiteral("error: timeout\nstack:\n#0 probe\n#1 bootstrap");
    view.setStatus({{QStringLiteral("x")}, true, error, false});
    view.resize(800, 500);
    view.show();
    // A nested loop would run this before the call returned.
    bool returned = false;
    bool ranInsideTheCall = false;
    // A zero timer fires as soon as events are processed. If the call ran a loop of its own, this
    // would set the flag and also close the dialog, so the test would fail instead of hanging.
    QTimer::singleShot(0, &view, [&] {
        ranInsideTheCall = !returned;
        if (auto* open = view.findChild<QDialog*>(QStringLiteral("errorDetailsDialog")))
            open->reject();
    });
    QDialog* dialog = view.showErrorDetails();
    returned = true;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_LE(dialog->width(), 640);
    // Sixty percent of the view's height of 500.
    EXPECT_LE(dialog->height(), 300);
    auto* text = dialog->findChild<QPlainTextEdit*>(QStringLiteral("errorDetailsText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), error);
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // A QPointer turns null when its object is deleted, so it can be asked about the dialog after
    // a plain pointer would dangle.
    QPointer<QDialog> watch = dialog;
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("closeButton")), Qt::LeftButton);
    QApplication::processEvents();
    // Checked after events were processed, so the timer has had its chance to run; by then the
    // call had returned and the flag stays false.
    EXPECT_FALSE(ranInsideTheCall);
    // The closed dialog has to delete itself. With no event loop running, its deferred deletion is
    // sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST(SplashView, PulseRunsBackAndForthAndANewStateDoesNotRestartIt)
{
    // The path leads to no image, so the view falls back to a placeholder, which is sampled
    // further down.
    SplashView view(englishTexts(), nullptr, QStringLiteral(":/missing.webp"));
    EXPECT_FALSE(view.hasImage());
    ValueAnimation* pulse = view.pulse();
    EXPECT_TRUE(pulse->isRunning());
    EXPECT_EQ(pulse->duration(), splashTokens().pulseMs);
    // The ends of the pulse must be met almost exactly, while the middle of the curve may be off
    // by 0.002.
    const struct {
        double progress, scale;
        double tolerance;
    } points[] = {{0, 0.97, 1e-9}, {0.5, 1.0, 0.002}, {1, 1.03, 1e-9}};
    for (const auto& p : points) {
        pulse->setProgress(p.progress);
        EXPECT_NEAR(view.pulseScale(), p.scale, p.tolerance) << p.progress;
    }
    // The ease-in-out cubic curve: slow at the ends.
    pulse->setProgress(0.1);
    // A straight line would have gained 0.06 * 0.1 = 0.006 at this point; the curve must have
    // gained less than half of that.
    EXPECT_LT(view.pulseScale() - 0.97, 0.006 * 0.5);
    pulse->setProgress(0.3);
    // Read back from the animation rather than taken as 0.3, so the comparison after the status
    // update can be exact.
    const double before = pulse->progress();
    view.setStatus({{QStringLiteral("a"), QStringLiteral("b")}, false, QStringLiteral("err"), false});
    EXPECT_EQ(pulse->progress(), before);
    EXPECT_TRUE(pulse->isRunning());
    view.resize(400, 300);
    const QImage image = picture(view);  // the placeholder square, pale on black
    // A third of the width right of the centre is still inside the square, whose edge is half the
    // width away.
    const QPoint centre = view.imageRect().center().toPoint() + QPoint(view.imageRect().width() / 3, 0);
    EXPECT_GT(image.pixelColor(centre).lightness(), 10);
    // Without a path argument the view uses its default image, which must load.
    SplashView withLogo(englishTexts());
    EXPECT_TRUE(withLogo.hasImage());
}

}  // namespace
}  // namespace veskar
