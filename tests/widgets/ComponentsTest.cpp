/*
 * Exercises a set of themed Qt widgets and their text helpers by building each on the stack,
 * giving it a fixed size and reading back lines, geometry, signals or rendered pixels. Expected
 * sizes and colours come from the live theme() or from widths measured in the same test, so the
 * checks don't depend on one font. Tests with several inputs walk a local table of cases and print
 * the case name or input on most failures. Event-dependent tests show the widget and run
 * processEvents before looking at layout or scroll ranges. The tests share no fixture, just the
 * ellipsis constant and the theme.
 */
#include "TestSupport.h"
#include "widgets/ActionType.h"
#include "widgets/ActivateBox.h"
#include "widgets/CommonChip.h"
#include "widgets/CommonScrollBar.h"
#include "widgets/ElidedText.h"
#include "widgets/EmojiRuns.h"
#include "widgets/EmojiText.h"
#include "widgets/FloatLayout.h"
#include "widgets/FloatWrapper.h"
#include "widgets/IconView.h"
#include "widgets/KeyValueRow.h"
#include "widgets/NextClampingScrollPhysics.h"
#include "widgets/NullStatus.h"
#include "widgets/TooltipText.h"

#include <QListWidget>
#include <QPushButton>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// One U+2026 character, so an elided line that ended in three separate dots would fail the
// endsWith checks.
const QChar kEllipsis(0x2026);

TEST(TooltipText, ExactFitHasNoTooltipOnePixelLessHasOne)
{
    TooltipText text(QStringLiteral("Proxy groups and rules"));
    const int natural = text.naturalWidth();
    ASSERT_GT(natural, 20);
    // An exact fit must count as fitting: the tooltip depends on natural width being strictly
    // greater than the available width, as 101 against 100 is and 100 against 100 is not.
    text.resize(natural, 20);
    text.show();
    EXPECT_FALSE(text.showsTooltip());
    EXPECT_EQ(text.shownLines(), QStringList{QStringLiteral("Proxy groups and rules")});
    text.resize(natural - 1, 20);
    EXPECT_TRUE(text.showsTooltip());
    EXPECT_EQ(text.toolTip(), QStringLiteral("Proxy groups and rules"));
    EXPECT_TRUE(text.shownLines().first().endsWith(kEllipsis));
    // Growing again has to clear the tooltip, so the state must be worked out anew on resize
    // rather than latched by the first cut.
    text.resize(natural + 40, 20);
    EXPECT_FALSE(text.showsTooltip());
    EXPECT_TRUE(TooltipText::needsTooltip(101, 100));
    EXPECT_FALSE(TooltipText::needsTooltip(100, 100));
}

TEST(TooltipText, NaturalWidthFollowsTheTextAndTheStyle)
{
    TooltipText text(QStringLiteral("Rules"));
    const int shortWidth = text.naturalWidth();
    text.setFullText(QStringLiteral("Rules and proxy groups"));
    const int longWidth = text.naturalWidth();
    EXPECT_GT(longWidth, shortWidth);
    text.setTextStyle([](const Theme& t) { return t.textTheme().bodyMedium.adjustSize(14); });
    // Requires more than one and a half times the earlier width, so the new style must reach the
    // measurement. A width kept from before setTextStyle would fail.
    EXPECT_GT(text.naturalWidth(), longWidth * 3 / 2);
}

TEST(ElidedText, CutsTheLastAllowedLineWithAnEllipsis)
{
    QFont font = theme().font();
    // One copy of the phrase sets the line width, so the cases hold for whatever font the theme
    // supplies. The fit calls add 1 to leave slack for rounding.
    const double width = ElidedText::naturalWidth(QStringLiteral("Fetching configuration"), font);
    struct Case {
        const char* name;
        QString text;
        int maxLines;
        int lines;
        bool elided;
    };
    // The line width holds one phrase: two copies wrap to two full lines, and the extra "and more"
    // overflows the second and is cut. Explicit breaks use up the limit too, so "a\nb\nc" with a
    // limit of 2 is elided although its lines are narrow. A maxLines of 0 means unlimited, giving
    // 3 lines and no ellipsis.
    const Case cases[] = {
        {"fits", QStringLiteral("Fetching configuration"), 1, 1, false},
        {"wraps within the limit", QStringLiteral("Fetching configuration Fetching configuration"), 2, 2, false},
        {"cut on the second line", QStringLiteral("Fetching configuration Fetching configuration and more"), 2, 2,
            true},
        {"hard breaks count", QStringLiteral("a\nb\nc"), 2, 2, true},
        {"no limit", QStringLiteral("a\nb\nc"), 0, 3, false},
    };
    for (const auto& c : cases) {
        const ElidedText fit = ElidedText::fit(c.text, font, width + 1, c.maxLines);
        EXPECT_EQ(fit.lines().size(), c.lines) << c.name;
        EXPECT_EQ(fit.isElided(), c.elided) << c.name;
        EXPECT_EQ(fit.lines().last().endsWith(kEllipsis), c.elided) << c.name;
        // The ellipsis has to fit inside the width as well, so text must be dropped to make room
        // for it rather than the mark being added past the edge.
        for (const QString& line : fit.lines())
            EXPECT_LE(ElidedText::naturalWidth(line, font), width + 1) << c.name;
    }
}

TEST(EmojiRuns, SplitsWholeSequencesWithoutEmptyRuns)
{
    struct Case {
        const char* name;
        QString text;
        QList<EmojiRun> runs;
    };
    // Three emoji joined by U+200D have to stay in one run; splitting at a joiner would draw three
    // separate people.
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // ZWJ family
    const QString flag = QString::fromUtf8("\U0001F1EF\U0001F1F5");  // regional pair
    // The digit is plain ASCII and becomes emoji only through the two code points after it, so a
    // splitter has to look ahead before it calls "1" text.
    const QString keycap = QString::fromUtf8("1\uFE0F\u20E3");
    const QString thumbs = QString::fromUtf8("\U0001F44D\U0001F3FD");  // with a skin tone
    const QString rainbowFlag = QString::fromUtf8("\U0001F3F3\uFE0F\u200D\U0001F308");
    const Case cases[] = {
        {"no emoji", QStringLiteral("Hong Kong 01"), {{QStringLiteral("Hong Kong 01"), false}}},
        {"flag first", flag + QStringLiteral(" Tokyo"), {{flag, true}, {QStringLiteral(" Tokyo"), false}}},
        {"ZWJ sequence last", QStringLiteral("home ") + family, {{QStringLiteral("home "), false}, {family, true}}},
        {"only emoji", flag + family, {{flag + family, true}}},
        {"keycap and skin tone", keycap + QStringLiteral("x") + thumbs,
            {{keycap, true}, {QStringLiteral("x"), false}, {thumbs, true}}},
        {"digits, hash and marks stay text", QStringLiteral("#1 \u00A9 2024"),
            {{QStringLiteral("#1 \u00A9 2024"), false}}},
        {"flag with a ZWJ", rainbowFlag + QStringLiteral("a"), {{rainbowFlag, true}, {QStringLiteral("a"), false}}},
        {"CJK text", QString::fromUtf8("\u9999\u6e2f \U0001F1ED\U0001F1F0"),
            {{QString::fromUtf8("\u9999\u6e2f "), false}, {QString::fromUtf8("\U0001F1ED\U0001F1F0"), true}}},
        {"empty", QString(), {}},
        {"ASCII with keycap characters", QStringLiteral("*#0 node-9 (x2)"),
            {{QStringLiteral("*#0 node-9 (x2)"), false}}},
        {"accents and a combining mark", QString::fromUtf8("Z\u00FCrich e\u0301"),
            {{QString::fromUtf8("Z\u00FCrich e\u0301"), false}}},
        {"text-default with the emoji selector", QString::fromUtf8("\u2764\uFE0F ok \u00A9\uFE0F"),
            {{QString::fromUtf8("\u2764\uFE0F"), true}, {QStringLiteral(" ok "), false},
                {QString::fromUtf8("\u00A9\uFE0F"), true}}},
        {"text-default with the text selector", QString::fromUtf8("\u2764\uFE0E"),
            {{QString::fromUtf8("\u2764\uFE0E"), false}}},
        {"tag flag", QString::fromUtf8("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"),
            {{QString::fromUtf8("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F"), true}}},
        {"lone regional indicator", QString::fromUtf8("\U0001F1EF"), {{QString::fromUtf8("\U0001F1EF"), false}}},
        {"lone surrogate", QString(QChar(0xD83D)) + QStringLiteral("a"),
            {{QString(QChar(0xD83D)) + QStringLiteral("a"), false}}},
    };
    // Twice, the second time backwards: what one text leaves behind must not change the next.
    for (int pass = 0; pass < 2; ++pass) {
        // std::ssize is signed, which matches k and keeps the reversed index simple: with 16
        // cases, k = 0 in the second pass picks index 15 and k = 15 picks index 0.
        for (qsizetype k = 0; k < std::ssize(cases); ++k) {
            const Case& c = cases[pass == 0 ? k : std::ssize(cases) - 1 - k];
            const auto runs = EmojiRuns::split(c.text);
            // Must be an ASSERT: the loop below indexes c.runs with positions from runs, so
            // differing sizes could read past the end.
            ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
            for (qsizetype i = 0; i < runs.size(); ++i) {
                EXPECT_EQ(runs[i].text, c.runs[i].text) << c.name << " run " << i;
                EXPECT_EQ(runs[i].emoji, c.runs[i].emoji) << c.name << " run " << i;
                EXPECT_FALSE(runs[i].text.isEmpty()) << c.name;
            }
        }
    }
}

TEST(EmojiText, KeepsLineBreaksAndRunsOfSpacesAndIgnoresThePointer)
{
    // The reference height uses the plain text metrics of bodyMedium, so the flag on the first
    // line must not make that line taller than ordinary text.
    const double twoLineHeight = ElidedText::height(2, theme().font(theme().textTheme().bodyMedium));
    EmojiText twoLines(QString::fromUtf8("\U0001F1EF\U0001F1F5 Tokyo\nOsaka"));
    // With this attribute Qt passes mouse events through the label to the widget beneath, so a
    // label inside a clickable parent doesn't swallow the click.
    EXPECT_TRUE(twoLines.testAttribute(Qt::WA_TransparentForMouseEvents));
    twoLines.resize(400, twoLines.heightForWidth(400));
    EXPECT_EQ(twoLines.shownLines().size(), 2);
    EXPECT_EQ(twoLines.heightForWidth(400), twoLineHeight);
    EmojiText one(QStringLiteral("a b"));
    EmojiText three(QStringLiteral("a   b"));
    EXPECT_GT(three.sizeHint().width(), one.sizeHint().width());
    // At its own preferred width the text must fit on one line with all three spaces, so sizeHint
    // and the line breaking have to agree on measurement.
    three.resize(three.sizeHint().width(), 30);
    EXPECT_EQ(three.shownLines(), QStringList{QStringLiteral("a   b")});
}

TEST(EmojiText, LinesStartAtTheReadingEdge)
{
    struct Case {
        const char* name;
        Qt::LayoutDirection direction;
        QString text;
        bool right;
    };
    // The two mixed cases show that the widget's layout direction picks the edge, not the script
    // of the text: Latin text in a right-to-left label still sits on the right.
    const QList<Case> cases{
        {"left to right", Qt::LeftToRight, QStringLiteral("Language"), false},
        {"right to left", Qt::RightToLeft, QString::fromUtf8("\u0632\u0628\u0627\u0646"), true},
        {"right to left, latin text", Qt::RightToLeft, QStringLiteral("Language"), true},
        {"left to right, persian text", Qt::LeftToRight, QString::fromUtf8("\u0632\u0628\u0627\u0646"), false},
    };
    for (const Case& c : cases) {
        EmojiText label(c.text);
        label.setLayoutDirection(c.direction);
        label.resize(300, label.heightForWidth(300));
        const QRect box = paintedBox(picture(label, false), Qt::white, 0);
        // A default QRect has left 0 and right -1, which would pass both left-to-right checks
        // below, so a label that painted nothing has to be stopped here.
        ASSERT_FALSE(box.isEmpty()) << c.name;
        // On a 300 pixel label, right-aligned ink must start past 150 and end past 250, while
        // left-aligned ink must do neither. The sample words therefore have to stay short; one
        // wider than half the label would fail on the right even when placed correctly.
        EXPECT_EQ(box.left() > 150, c.right) << c.name;
        EXPECT_EQ(box.right() > 250, c.right) << c.name;
    }
}

TEST(EmojiText, CutsAfterMaxLinesWithAnEllipsis)
{
    const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    for (int maxLines : {1, 2}) {
        EmojiText label(text, {}, maxLines);
        // The width of 120 is too narrow for the twelve words on one or two lines, so both limits
        // force a cut.
        label.resize(120, 200);
        const QStringList lines = label.shownLines();
        EXPECT_EQ(lines.size(), maxLines);
        EXPECT_TRUE(lines.last().endsWith(kEllipsis)) << maxLines;
    }
}

// An icon that points along the line (the chevron leading on) points the other way when the
// page reads right to left; other icons stay as drawn.
TEST(IconView, IconsAlongTheLineTurnWithTheReadingDirection)
{
    for (const auto& [name, turns] : {std::pair{"chevron", true}, std::pair{"edit", false}}) {
        IconView leftToRight{QString::fromLatin1(name)};
        IconView rightToLeft{QString::fromLatin1(name)};
        rightToLeft.setLayoutDirection(Qt::RightToLeft);
        // Rendering with DrawChildren alone leaves out the window background, so on the
        // transparent image alpha marks just the icon's ink. That is what the weighting below
        // relies on.
        const auto drawn = [](QWidget& widget) {
            widget.resize(widget.sizeHint());
            QImage image(widget.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const QImage a = drawn(leftToRight);
        const QImage b = drawn(rightToLeft);
        // Compared by the middle of the ink across the picture.
        const auto middle = [](const QImage& image) {
            // Alpha-weighted mean of the x positions: equal ink in columns 2 and 3 gives 2.5, and
            // half-transparent edge pixels count for less. A picture without ink gives -1, which
            // the assertion after the lambda rejects.
            double sum = 0;
            double weight = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    sum += x * qAlpha(image.pixel(x, y));
                    weight += qAlpha(image.pixel(x, y));
                }
            }
            return weight > 0 ? sum / weight : -1.0;
        };
        ASSERT_GE(middle(a), 0) << name;
        // Columns count from 0, hence the extra 1: in a 24 pixel picture a middle at 10 mirrors to
        // 13.
        const double mirroredMiddle = a.width() - 1 - middle(a);
        if (turns) {
            // Guards the test itself: an icon whose ink is centred looks the same by this measure
            // when mirrored, so the checks below could prove nothing.
            EXPECT_GT(std::abs(middle(a) - mirroredMiddle), 0.5) << name << ": an icon that shows its direction";
            // Moved across the middle, towards where the mirrored picture has it.
            EXPECT_GT((middle(b) - middle(a)) * (mirroredMiddle - middle(a)), 0.0) << name;
            // The product above only shows the direction of the move, and a tiny rounding shift
            // could satisfy it; this asks for a visible one.
            EXPECT_GT(std::abs(middle(b) - middle(a)), 0.25) << name;
        } else {
            EXPECT_NEAR(middle(b), middle(a), 0.01) << name;
        }
    }
}

TEST(CommonChip, ClickedOnPressAndAFixedHeight)
{
    for (ChipType type : {ChipType::action, ChipType::delete_}) {
        CommonChip chip(QStringLiteral("example.com"), type, QStringLiteral("globe"));
        chip.show();
        EXPECT_EQ(chip.height(), theme().tokens().sizes.chipHeight);
        QSignalSpy clicked(&chip, &CommonChip::clicked);
        // Sends a press and a release at the chip's centre. The count of 1 means the chip emits
        // for one of them, not for both.
        QTest::mouseClick(&chip, Qt::LeftButton);
        EXPECT_EQ(clicked.count(), 1);
    }
    CommonChip action(QStringLiteral("x"), ChipType::action);
    CommonChip remove(QStringLiteral("x"), ChipType::delete_);
    EXPECT_GT(remove.sizeHint().width(), action.sizeHint().width());  // room for the delete mark
}

TEST(KeyValueRow, ValueTakesAtMostValueMaxLinesAndChangesInPlace)
{
    const QString longValue =
        QStringLiteral("https://config.example.net/subscribe/token/abcdef and a long tail of words");
    for (int maxLines : {1, 2}) {
        KeyValueRow row({QStringLiteral("Address"), longValue, {}, {}, maxLines, true, 2});
        // At 260 pixels the long address overflows one line and two, so both limits end in an
        // ellipsis and a tooltip.
        row.resize(260, 80);
        row.show();
        const QStringList lines = row.valueText()->shownLines();
        EXPECT_EQ(lines.size(), maxLines);
        EXPECT_TRUE(lines.last().endsWith(kEllipsis)) << maxLines;
        EXPECT_TRUE(row.valueText()->showsTooltip());
        // Masked because an alignment value can also carry vertical flags, which would break a
        // plain comparison.
        EXPECT_EQ(row.valueText()->alignment() & Qt::AlignRight, Qt::AlignRight);
    }
    KeyValueRow row({QStringLiteral("Expires"), QStringLiteral("2027-01-31"), {}, {}, 1, false, 1});
    row.setValue(QStringLiteral("2028-01-31"));
    EXPECT_EQ(row.valueText()->fullText(), QStringLiteral("2028-01-31"));
}

TEST(ActivateBox, InactiveChildIsDrawnButNoTapReachesItOrWhatIsAddedLater)
{
    // Created without a parent and never deleted here: content ends up under the box, which the
    // mapTo call below also requires, and Qt deletes children with their parent.
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    auto* first = new QPushButton(QStringLiteral("go"));
    layout->addWidget(first);
    ActivateBox box(content, false);
    box.resize(200, 120);
    box.show();
    auto* later = new QPushButton(QStringLiteral("later"));
    layout->addWidget(later);
    // A layout shows a widget added to an already visible parent through a queued call, so without
    // this pass the later button would still be hidden and the visibility check would fail.
    QApplication::processEvents();
    QSignalSpy firstClicks(first, &QPushButton::clicked);
    QSignalSpy laterClicks(later, &QPushButton::clicked);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(later->isVisible());
    // Through the window (the click goes to whatever lies under the pointer) and sent to the
    // button itself.
    const auto clickOn = [&box](QWidget* w) {
        // windowHandle() exists only once the box has been shown as a window, and the position
        // must be in the box's coordinates, hence mapTo.
        QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, w->mapTo(&box, w->rect().center()));
        QTest::mouseClick(w, Qt::LeftButton);
    };
    clickOn(first);
    clickOn(later);
    EXPECT_EQ(firstClicks.count(), 0);
    EXPECT_EQ(laterClicks.count(), 0);
    box.setActive(true);
    clickOn(first);
    clickOn(later);
    // Two for each button, one per route in clickOn. The same spies were at 0 before activation,
    // so the earlier clicks were dropped, not held back and delivered now.
    EXPECT_EQ(firstClicks.count(), 2);
    EXPECT_EQ(laterClicks.count(), 2);
}

TEST(NullStatus, CentredBoldLabelThatChangesInPlace)
{
    NullStatus status(QStringLiteral("No profiles"));
    // The lookup goes by type and object name, so changing either inside NullStatus means changing
    // this line too; findChild returns null when nothing matches.
    auto* label = status.findChild<TooltipText*>(QStringLiteral("nullStatusLabel"));
    EXPECT_EQ(label->textStyle().weight, 700);
    EXPECT_EQ(label->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    status.setLabel(QStringLiteral("No data"));
    EXPECT_EQ(status.label(), QStringLiteral("No data"));
}

TEST(FloatLayout, ChildFillsTheAreaFloatingPartSitsInTheCornerWithTheThemesMargin)
{
    auto* button = new QPushButton(QStringLiteral("+"));
    auto* body = new QWidget;
    FloatLayout layout(new FloatWrapper(button), body);
    layout.resize(300, 200);
    layout.show();
    EXPECT_EQ(body->geometry(), QRect(0, 0, 300, 200));
    const int margin = theme().tokens().spacing.l;
    // The button's own geometry is relative to its direct parent, so its origin is mapped into the
    // layout before it is compared with the layout's corner.
    const QRect fab = QRect(button->mapTo(&layout, QPoint()), button->size());
    // QRect::right() is left + width - 1, so a 300 pixel wide area ends at 299 and a 200 pixel
    // high one at 199. With a margin of 16 the button would end at 283 and 183.
    EXPECT_EQ(fab.right(), 299 - margin);
    EXPECT_EQ(fab.bottom(), 199 - margin);
}

TEST(ActionType, DangerEntriesTakeTheErrorColour)
{
    const ColorScheme& s = theme().colorScheme();
    ColorScheme bare = s;
    // An invalid colour stands for a scheme that leaves this role unset. Primary entries then fall
    // back to onSurface, while danger entries use error either way.
    bare.onSurfaceVariant = QColor();
    struct Case {
        ActionType type;
        const ColorScheme* scheme;
        QColor expected;
    };
    const Case cases[] = {
        {ActionType::danger, &s, s.error},
        {ActionType::primary, &s, s.onSurfaceVariant},
        {ActionType::primary, &bare, s.onSurface},
        {ActionType::danger, &bare, s.error},
    };
    for (const auto& c : cases)
        EXPECT_EQ(actionTypeColor(c.type, *c.scheme), c.expected);
}

TEST(CommonScrollBar, AttachesToAListAlwaysShownThemeThickAndDraggable)
{
    QListWidget list;
    // 200 rows in a list 200 pixels high are sure to overflow, which gives the bar a range to
    // scroll through.
    for (int i = 0; i < 200; ++i)
        list.addItem(QStringLiteral("Request %1").arg(i));
    CommonScrollBar* bar = CommonScrollBar::attach(&list);
    list.resize(240, 200);
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.verticalScrollBar(), bar);
    EXPECT_EQ(list.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(bar->width(), theme().tokens().sizes.scrollBar);
    // Without a range there is no thumb to press, so the drag below would be meaningless.
    ASSERT_GT(bar->maximum(), 0);
    const QRect thumb = bar->thumbRect();
    ASSERT_FALSE(thumb.isEmpty());
    // The thumb is drawn where a press grabs it.
    const QImage image = picture(*bar);
    EXPECT_LE(colourDistance(image.pixelColor(thumb.center()), theme().colorScheme().outline), 8);
    // All three events use the thumb position saved before the press, as the thumb itself moves
    // during the drag. The list starts at the top, so a value above 0 can come only from dragging.
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb.center());
    QTest::mouseMove(bar, thumb.center() + QPoint(0, 60));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb.center() + QPoint(0, 60));
    EXPECT_GT(bar->value(), 0);
}

TEST(NextClampingScrollPhysics, SettlesOnTheBoundAtOnceWhenBeyondIt)
{
    using S = ScrollSimulation;
    struct Case {
        double position, velocity;
        S expected;
    };
    // Arguments to ballistic are position, lower bound 0, upper bound 1000 and velocity. Outside
    // the range the result settles on the nearer bound, with the smaller of 0 and the velocity: 3
    // becomes 0, -2 stays -2, and 4 below the start becomes 0. Inside it, a fling starts from the
    // current position, here 500. An empty result means no motion, which also covers standing
    // exactly on a bound and pushing outwards.
    const Case cases[] = {
        {1200, 3, {S::settle, 1000, 0}},  // beyond the end after the content shrank
        {1200, -2, {S::settle, 1000, -2}},
        {-50, 4, {S::settle, 0, 0}},
        {500, 0.001, {}},  // below the tolerance
        {1000, 2, {}},  // at the end, moving on
        {0, -2, {}},  // at the start, moving back
        {500, 2, {S::fling, 500, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextClampingScrollPhysics::ballistic(c.position, 0, 1000, c.velocity), c.expected)
            << c.position << " " << c.velocity;
}

TEST(NextClampingScrollPhysics, AttachesToAListThatThenDragsWithoutOvershootAndSettlesWhenItShrinks)
{
    QListWidget list;
    for (int i = 0; i < 200; ++i)
        list.addItem(QStringLiteral("Log line %1").arg(i));
    NextClampingScrollPhysics::attach(&list);
    // A second attach must return the existing object. If it added another, findChild would still
    // find the first one and the two pointers would differ.
    EXPECT_EQ(NextClampingScrollPhysics::attach(&list), list.findChild<NextClampingScrollPhysics*>());
    list.resize(240, 200);
    list.show();
    QApplication::processEvents();
    // Has to come before the calls to QScroller::scroller below, which create a scroller when
    // there is none and would hide a failed attach.
    ASSERT_TRUE(QScroller::hasScroller(list.viewport()));
    const QScrollerProperties properties = QScroller::scroller(list.viewport())->scrollerProperties();
    EXPECT_EQ(properties.scrollMetric(QScrollerProperties::VerticalOvershootPolicy)
                  .value<QScrollerProperties::OvershootPolicy>(),
        QScrollerProperties::OvershootAlwaysOff);
    // A fling heading for the end is stopped where the list now ends when it shrinks.
    QScrollBar* bar = list.verticalScrollBar();
    QScroller* scroller = QScroller::scroller(list.viewport());
    // Sixty seconds keeps the scroll running while the rows are removed, so a stop seen afterwards
    // can't be the animation simply finishing.
    scroller->scrollTo(QPointF(0, bar->maximum()), 60000);
    ASSERT_EQ(scroller->state(), QScroller::Scrolling);
    // takeItem hands ownership to the caller, hence the delete. Going from 200 rows to 50 pulls
    // the end of the range far back from the scroll's target.
    for (int i = 0; i < 150; ++i)
        delete list.takeItem(list.count() - 1);
    // The list updates its scroll range during event processing, and the scroller can react to the
    // shorter range only after that.
    QApplication::processEvents();
    EXPECT_EQ(scroller->state(), QScroller::Inactive);
    EXPECT_LE(bar->value(), bar->maximum());
}

}  // namespace
}  // namespace veskar
