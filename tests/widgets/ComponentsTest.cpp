#include "TestSupport.h"
#include "widgets/CommonCard.h"
#include "widgets/EmojiRuns.h"
#include "widgets/EmojiText.h"
#include "widgets/FadeBoxes.h"
#include "widgets/FadeScaleEnterTransition.h"
#include "widgets/NextClampingScrollPhysics.h"
#include "widgets/SmallComponents.h"
#include "widgets/TooltipText.h"
#include "widgets/ValueAnimation.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

TEST(TooltipText, ExactFitHasNoTooltipOnePixelLessHasOne)
{
    TooltipText text(QStringLiteral("Proxy groups and rules"), theme().textTheme().bodyMedium, theme());
    const int natural = text.naturalWidth();
    ASSERT_GT(natural, 20);
    text.resize(natural, 20);
    text.show();
    EXPECT_FALSE(text.showsTooltip());
    EXPECT_EQ(text.text(), text.fullText());
    text.resize(natural - 1, 20);
    EXPECT_TRUE(text.showsTooltip());
    EXPECT_EQ(text.toolTip(), QStringLiteral("Proxy groups and rules"));
    EXPECT_TRUE(text.text().endsWith(QChar(0x2026)));
    text.resize(natural + 40, 20);
    EXPECT_FALSE(text.showsTooltip());
    EXPECT_TRUE(TooltipText::needsTooltip(101, 100));
    EXPECT_FALSE(TooltipText::needsTooltip(100, 100));
}

TEST(TooltipText, NaturalWidthFollowsTheTextAndTheFont)
{
    TooltipText text(QStringLiteral("Rules"), theme().textTheme().bodyMedium, theme());
    const int shortWidth = text.naturalWidth();
    text.setFullText(QStringLiteral("Rules and proxy groups"));
    const int longWidth = text.naturalWidth();
    EXPECT_GT(longWidth, shortWidth);
    QFont larger = text.font();
    larger.setPixelSize(larger.pixelSize() * 2);
    text.setFont(larger);
    EXPECT_GT(text.naturalWidth(), longWidth * 3 / 2);
    EXPECT_EQ(text.sizeHint().width(), text.naturalWidth() + text.contentsMargins().left() + text.contentsMargins().right());
}

TEST(EmojiRuns, SplitsWholeSequencesWithoutEmptyRuns)
{
    struct Case {
        const char* name;
        QString text;
        QList<EmojiRun> runs;
    };
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467");  // ZWJ family
    const QString flag = QString::fromUtf8("\U0001F1EF\U0001F1F5");                        // regional pair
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
        {"digits, hash and marks stay text", QStringLiteral("#1 \u00A9 2024"), {{QStringLiteral("#1 \u00A9 2024"), false}}},
        {"flag with a ZWJ", rainbowFlag + QStringLiteral("a"), {{rainbowFlag, true}, {QStringLiteral("a"), false}}},
        {"CJK text", QString::fromUtf8("\u9999\u6e2f \U0001F1ED\U0001F1F0"),
         {{QString::fromUtf8("\u9999\u6e2f "), false}, {QString::fromUtf8("\U0001F1ED\U0001F1F0"), true}}},
        {"empty", QString(), {}},
    };
    for (const auto& c : cases) {
        const auto runs = EmojiRuns::split(c.text);
        ASSERT_EQ(runs.size(), c.runs.size()) << c.name;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text) << c.name << " run " << i;
            EXPECT_EQ(runs[i].emoji, c.runs[i].emoji) << c.name << " run " << i;
            EXPECT_FALSE(runs[i].text.isEmpty()) << c.name;
        }
    }
}

TEST(EmojiText, EmojiRunsUseTheEmojiFontAndIgnoreThePointer)
{
    const QString text = QString::fromUtf8("\U0001F1EF\U0001F1F5 Tokyo <1>");
    EmojiText label(text, theme().textTheme().bodyMedium, theme(), 1);
    EXPECT_TRUE(label.testAttribute(Qt::WA_TransparentForMouseEvents));
    const QString html = EmojiText::richText(text);
    EXPECT_TRUE(html.contains(Theme::emojiFamily()));
    EXPECT_TRUE(html.contains(QStringLiteral("Tokyo &lt;1&gt;")));
    EXPECT_EQ(label.runs().size(), 2);
}

TEST(CommonCard, WithoutPressHandlerItIsInertAndUnselected)
{
    int presses = 0;
    auto* overlay = new QLabel(QStringLiteral("selected"));
    CommonCard inert({false, true, {}, nullptr, new QLabel(QStringLiteral("x")), std::nullopt,
                      CommonCardType::filled, 12},
                     theme());
    inert.resize(100, 60);
    inert.show();
    QTest::mouseClick(&inert, Qt::LeftButton);
    EXPECT_FALSE(inert.isInteractive());

    CommonCard card({false, true, [&] { ++presses; }, overlay, new QLabel(QStringLiteral("y")),
                     Info{QStringLiteral("Traffic"), QStringLiteral("info")}, CommonCardType::filled, 12},
                    theme());
    card.resize(160, 100);
    card.show();
    EXPECT_TRUE(card.overlayShown());
    EXPECT_TRUE(overlay->isVisible());
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    auto* overlay2 = new QLabel(QStringLiteral("selected"));
    CommonCard unselected({false, false, [] {}, overlay2, new QLabel(QStringLiteral("z")), std::nullopt,
                           CommonCardType::filled, 12},
                          theme());
    unselected.show();
    EXPECT_FALSE(unselected.overlayShown());
    EXPECT_FALSE(overlay2->isVisible());
}

TEST(CommonCard, ColoursFollowSelectionAndInteraction)
{
    const ColorScheme& s = theme().colorScheme();
    using I = CommonCard::Interaction;
    EXPECT_EQ(CommonCard::borderColor(s, true, I{}), s.primary);
    EXPECT_NEAR(CommonCard::borderColor(s, false, I{}).alphaF(), 0.15, 0.01);
    EXPECT_NEAR(CommonCard::borderColor(s, true, I{true, false, false}).alphaF(), 0.8, 0.01);
    EXPECT_NEAR(CommonCard::borderColor(s, false, I{false, false, true}).alphaF(), 0.6, 0.01);
    EXPECT_EQ(CommonCard::backgroundColor(s, CommonCardType::filled, true, I{}), s.secondaryContainer);
    EXPECT_EQ(CommonCard::backgroundColor(s, CommonCardType::filled, false, I{}), s.surfaceContainer);
    EXPECT_EQ(CommonCard::backgroundColor(s, CommonCardType::plain, false, I{}), s.surface);
}

TEST(ColorSchemeBox, SwatchShowsSecondaryTwiceWithoutTertiary)
{
    ColorScheme noTertiary = ColorScheme::fromSeed(0xFF6750A4, Brightness::light);
    noTertiary.tertiary = QColor();
    const auto colors = ColorSchemeBox::swatchColors(noTertiary);
    EXPECT_EQ(colors[1], noTertiary.secondary);
    EXPECT_EQ(colors[2], noTertiary.secondary);

    const ColorScheme system = ColorScheme::fromSeed(0xFF03A9F4, Brightness::dark);
    EXPECT_EQ(ColorSchemeBox::schemeFor(std::nullopt, Brightness::dark, system), system);
    EXPECT_EQ(ColorSchemeBox::schemeFor(QColor(0xFF6750A4), Brightness::dark, system).primary,
              ColorScheme::fromSeed(0xFF6750A4, Brightness::dark).primary);

    int presses = 0;
    ColorSchemeBox box(QColor(0xFFE91E63), true, [&] { ++presses; }, theme(), system);
    box.resize(88, 88);
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_NE(box.findChild<SelectIcon*>(), nullptr);
}

TEST(ActivateBox, InactiveChildIsDrawnButGetsNoTaps)
{
    int clicks = 0;
    auto* button = new QPushButton(QStringLiteral("go"));
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    ActivateBox box(button, false);
    box.resize(100, 40);
    box.show();
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(&box, Qt::LeftButton, {}, button->geometry().center());
    EXPECT_EQ(clicks, 0);
    box.setActive(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(CommonChip, PressCallsTheHandler)
{
    int presses = 0;
    CommonChip chip(QStringLiteral("Delete"), [&] { ++presses; }, ChipType::delete_, QStringLiteral("globe"), theme());
    chip.resize(chip.sizeHint());
    chip.show();
    QTest::mouseClick(&chip, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(chip.objectName(), QStringLiteral("deleteChip"));
}

TEST(FadeScaleEnterTransition, FramesAtTheEdgesOfTheirPhases)
{
    struct Case {
        const char* name;
        FadeFrame (*frame)(double);
        double progress, opacity, scale;
    };
    const Case cases[] = {
        {"enter start", FadeScaleEnterTransition::enter, 0, 0, 0.7},
        {"enter fade done", FadeScaleEnterTransition::enter, 0.3, 1, -1},
        {"enter end", FadeScaleEnterTransition::enter, 1, 1, 1},
        {"through old gone at 30%", FadeScaleEnterTransition::fadeThroughOld, 0.3, 0, 1},
        {"through new waits", FadeScaleEnterTransition::fadeThroughNew, 0.3, 0, 0.92},
        {"through new end", FadeScaleEnterTransition::fadeThroughNew, 1, 1, 1},
        {"scale new start", FadeScaleEnterTransition::fadeScaleNew, 0, 0, 0.8},
        {"scale new end", FadeScaleEnterTransition::fadeScaleNew, 1, 1, 1},
    };
    for (const auto& c : cases) {
        const FadeFrame f = c.frame(c.progress);
        EXPECT_NEAR(f.opacity, c.opacity, 1e-3) << c.name;
        if (c.scale >= 0) {
            EXPECT_NEAR(f.scale, c.scale, 1e-3) << c.name;
        }
    }
}

TEST(FadeBox, SameKeyReplacesAtOnceOtherKeyAnimates)
{
    FadeBox fade(new QLabel(QStringLiteral("a")), QStringLiteral("a"));
    FadeScaleBox fadeScale(new QLabel(QStringLiteral("a")), QStringLiteral("a"));
    for (ChildSwapBox* box : {static_cast<ChildSwapBox*>(&fade), static_cast<ChildSwapBox*>(&fadeScale)}) {
        box->resize(100, 30);
        box->show();
        auto* same = new QLabel(QStringLiteral("a2"));
        box->setChild(same, QStringLiteral("a"));
        EXPECT_EQ(box->child(), same);
        EXPECT_FALSE(box->animation()->isRunning());
        auto* other = new QLabel(QStringLiteral("b"));
        box->setChild(other, QStringLiteral("b"));
        EXPECT_TRUE(box->animation()->isRunning());
        EXPECT_EQ(box->child(), other);
        EXPECT_TRUE(same->isVisible());  // the old child fades out meanwhile
    }
}

TEST(FadeScaleEnterBox, PlaysOnceOnFirstShowOnly)
{
    FadeScaleEnterBox box(new QLabel(QStringLiteral("card")));
    EXPECT_FALSE(box.hasPlayed());
    box.show();
    EXPECT_TRUE(box.hasPlayed());
    EXPECT_TRUE(box.animation()->isRunning());
    box.animation()->stop();
    box.hide();
    box.show();
    EXPECT_FALSE(box.animation()->isRunning());
    FadeScaleEnterBox another(new QLabel(QStringLiteral("card")));
    another.show();
    EXPECT_TRUE(another.animation()->isRunning());
}

TEST(NextClampingScrollPhysics, SettlesOnTheBoundAtOnceWhenBeyondIt)
{
    using S = ScrollSimulation;
    struct Case {
        double position, velocity;
        S expected;
    };
    const Case cases[] = {
        {1200, 3, {S::settle, 1000, 0}},      // beyond the end after the content shrank
        {1200, -2, {S::settle, 1000, -2}},
        {-50, 4, {S::settle, 0, 0}},
        {500, 0.001, {}},                     // below the tolerance
        {1000, 2, {}},                        // at the end, moving on
        {0, -2, {}},                          // at the start, moving back
        {500, 2, {S::fling, 500, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NextClampingScrollPhysics::ballistic(c.position, 0, 1000, c.velocity), c.expected)
            << c.position << " " << c.velocity;
}

}  // namespace
}  // namespace veskar
