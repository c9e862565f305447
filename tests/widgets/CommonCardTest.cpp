/*
 * Checks cards and the small widgets built around them by driving real widgets and reading pixels
 * of their pictures. Colours are compared by distance rather than equality where they come from a
 * picture, and sample points are chosen near edges to meet the background instead of text. Tests
 * of animations stop the clock and set the progress by hand, so the result does not depend on
 * timing. ScopedTheme changes the theme for the rest of its scope, which lets a test watch widgets
 * that already exist follow it.
 */
#include "widgets/CommonCard.h"
#include "TestSupport.h"
#include "widgets/ColorSchemeBox.h"
#include "widgets/EntrancePlayer.h"
#include "widgets/FadeBox.h"
#include "widgets/SelectIcon.h"
#include "widgets/SettingTextCard.h"
#include "widgets/TooltipText.h"
#include "widgets/ValueAnimation.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Being pressable is what makes a card react. The first half selects and clicks a card that is not
// pressable and expects no signal and the plain container colour. The second half does the same
// with a pressable card and expects the overlay, the signal and the selected colour.
TEST(CommonCard, WithoutBeingPressableItIsInertAndUnselected)
{
    CommonCard inert(new QLabel(QStringLiteral("x")));
    inert.setSelected(true);
    inert.resize(100, 60);
    inert.show();
    QSignalSpy inertPresses(&inert, &CommonCard::clicked);
    QTest::mouseClick(&inert, Qt::LeftButton);
    EXPECT_EQ(inertPresses.count(), 0);
    // Five pixels above the lower edge of the 60 pixel card, to sample the background and not the
    // label's text.
    const QPoint inside(50, 55);
    EXPECT_LE(colourDistance(picture(inert).pixelColor(inside), theme().colorScheme().surfaceContainer), 2);

    auto* overlay = new QLabel(QStringLiteral("selected"));
    CommonCard card(new QLabel(QStringLiteral("y")));
    card.setPressable(true);
    card.setSelectOverlay(overlay);
    card.setInfo(Info{QStringLiteral("Traffic"), QStringLiteral("info")});
    card.resize(160, 100);
    card.show();
    EXPECT_FALSE(overlay->isVisible());
    card.setSelected(true);  // selection changes in place
    EXPECT_TRUE(card.overlayShown());
    EXPECT_TRUE(overlay->isVisible());
    QSignalSpy presses(&card, &CommonCard::clicked);
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(10, 90));
    EXPECT_EQ(presses.count(), 1);
    EXPECT_LE(colourDistance(picture(card).pixelColor(QPoint(80, 95)), theme().colorScheme().secondaryContainer), 2);
    card.setSelected(false);
    EXPECT_FALSE(overlay->isVisible());
}

// A focused card opens by the keyboard as by a click: Space, Enter and the keypad's Enter each
// press it once.
TEST(CommonCard, SpaceEnterAndReturnPressAFocusedCard)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Case cases[] = {{"Space", Qt::Key_Space, Qt::NoModifier}, {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    for (const Case& c : cases) {
        // Each key gets a window of its own, so focus and presses left from the previous key
        // cannot affect the count.
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* card = new CommonCard(new QLabel(QStringLiteral("Traffic")));
        card->setPressable(true);
        layout->addWidget(card);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        card->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(card->hasFocus());
        QSignalSpy presses(card, &CommonCard::clicked);
        // A key click is a press and a release. The count of 1 below also rules out a card that
        // answers to both.
        QTest::keyClick(card, c.key, c.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(presses.count(), 1) << c.name;
    }
}

TEST(CommonCard, ColoursFollowSelectionAndInteraction)
{
    const ColorScheme& s = theme().colorScheme();
    using I = CommonCard::Interaction;
    // An Interaction with no flags set is a card at rest. Selection gives the full primary colour
    // there, while an unselected border is mostly transparent, with an alpha of 0.15. Interaction
    // then changes the alpha, to 0.8 and 0.6 in the two cases below.
    EXPECT_EQ(CommonCard::borderColor(s, true, I{}), s.primary);
    EXPECT_NEAR(CommonCard::borderColor(s, false, I{}).alphaF(), 0.15, 0.01);
    EXPECT_NEAR(CommonCard::borderColor(s, true, I{true, false, false}).alphaF(), 0.8, 0.01);
    EXPECT_NEAR(CommonCard::borderColor(s, false, I{false, false, true}).alphaF(), 0.6, 0.01);
    EXPECT_EQ(CommonCard::backgroundColor(theme(), CommonCardType::filled, true, I{}), s.secondaryContainer);
    EXPECT_EQ(CommonCard::backgroundColor(theme(), CommonCardType::filled, false, I{}), s.surfaceContainer);
    EXPECT_EQ(CommonCard::backgroundColor(theme(), CommonCardType::plain, false, I{}), s.surface);
    // A scheme without the container roles falls back to the plain ones.
    ColorScheme bare = s;
    // A default QColor is invalid, which is how a scheme says that it lacks a role.
    bare.secondaryContainer = QColor();
    bare.surfaceContainer = QColor();
    const Theme bareTheme = Theme::withScheme(bare);
    EXPECT_EQ(CommonCard::backgroundColor(bareTheme, CommonCardType::filled, true, I{}), s.secondary);
    EXPECT_EQ(CommonCard::backgroundColor(bareTheme, CommonCardType::filled, false, I{}), s.surface);
}

TEST(CommonCard, AfterItsEntranceAFadeBoxInsidePaintsAtOnce)
{
    // The entrance's effect used to stay on the card; a fade box inside then nested a second
    // effect and painted nothing while it faded.
    QStringList painterWarnings;
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list. The
    // static pointer carries it in instead. While the handler is installed, messages that do not
    // mention QPainter are dropped.
    static QStringList* sink = nullptr;
    sink = &painterWarnings;
    const auto previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        if (message.contains(QStringLiteral("QPainter")))
            sink->append(message);
    });
    auto* fade = new FadeBox(new TooltipText(QStringLiteral("first")), QStringLiteral("a"));
    fade->setMinimumHeight(40);
    CommonCard card(fade);
    card.setEnterAnimation(true);
    card.setPressable(true);
    card.resize(240, 60);
    card.show();
    // If the entrance did not play, jumping to its end would prove nothing about the effect being
    // removed.
    ASSERT_TRUE(card.entrance()->isPlaying());
    card.entrance()->animation()->jumpToEnd();
    EXPECT_EQ(card.graphicsEffect(), nullptr);
    fade->setChild(new TooltipText(QStringLiteral("second")), QStringLiteral("b"));
    // Stopped first, so that the clock cannot move the progress away from the value set next.
    fade->animation()->stop();
    fade->animation()->setProgress(0.8);  // the new child well into its fade-in
    const QImage image = picture(card);
    // Put back before the checks and before painterWarnings goes out of scope, since the handler
    // would otherwise append to a list that no longer exists.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(painterWarnings.isEmpty()) << painterWarnings.join(QLatin1Char('\n'));
    // The child's geometry is relative to the fade box, so it is shifted by the box's position in
    // the card. Cutting the picture down to that rectangle keeps ink elsewhere on the card from
    // passing for the child.
    const QRect child = fade->child()->geometry().translated(fade->mapTo(&card, QPoint()));
    const QRect ink = paintedBox(image.copy(child), theme().colorScheme().surfaceContainer, 40);
    EXPECT_FALSE(ink.isNull()) << "the fading child is not painted";
}

TEST(SettingTextCard, ChangesTextAndSelectionInPlace)
{
    SettingTextCard card(QStringLiteral("Standard"));
    QSignalSpy presses(&card, &SettingTextCard::clicked);
    card.resize(160, 48);
    card.show();
    QTest::mouseClick(&card, Qt::LeftButton);
    EXPECT_EQ(presses.count(), 1);
    card.setText(QStringLiteral("Compact"));
    card.setSelected(true);
    EXPECT_EQ(card.text(), QStringLiteral("Compact"));
    EXPECT_LE(colourDistance(picture(card).pixelColor(QPoint(150, 44)), theme().colorScheme().secondaryContainer), 2);
}

// Reads positions back from pictures. One box has a chosen colour and is selected, so it shows the
// badge. The other has no colour of its own and follows the system, so it shows the eyedropper.
TEST(ColorSchemeBox, SwatchBadgeAndEyedropperAreWhereTheyBelong)
{
    const ColorSchemes system{QColor(0xFF4285F4), std::nullopt};
    ColorSchemeBox chosen(QColor(0xFFE91E63), system);
    ColorSchemeBox follows(std::nullopt, system);
    chosen.setSelected(true);
    for (ColorSchemeBox* box : {&chosen, &follows}) {
        box->resize(box->sizeHint());
        box->show();
    }
    const auto& tokens = theme().tokens();
    EXPECT_EQ(chosen.size(),
        QSize(tokens.sizes.swatch + 2 * tokens.spacing.s, tokens.sizes.swatch + 2 * tokens.spacing.s));
    const QImage unselected = picture(follows);
    // Across the middle: the swatch's colours for exactly its diameter.
    const QColor card = unselected.pixelColor(tokens.spacing.s / 2 + 1, follows.height() / 2);
    // Counts the pixels of the middle row that differ clearly from the card. The reference colour
    // was taken in the padding left of the swatch, which begins at spacing.s. The margin of 2
    // allows for the blended pixels at both ends.
    int run = 0;
    for (int x = 0; x < follows.width(); ++x)
        run += colourDistance(unselected.pixelColor(x, follows.height() / 2), card) > 16 ? 1 : 0;
    EXPECT_NEAR(run, tokens.sizes.swatch, 2);

    // The badge lies over the swatch and can be seen.
    const QImage selected = picture(chosen);
    const SelectIcon* badge = chosen.badge();
    ASSERT_TRUE(badge->isVisible());
    // Near the badge's right edge at half height, away from the mark in its middle.
    const QPoint inBadge = badge->mapTo(&chosen, QPoint(badge->width() - 4, badge->height() / 2));
    EXPECT_LE(colourDistance(selected.pixelColor(inBadge), badge->color()), 12);

    // The eyedropper sits 4 px from the corner of the card, only on the box that follows the
    // system's colours.
    EXPECT_TRUE(follows.showsEyedropper());
    EXPECT_FALSE(chosen.showsEyedropper());
    const QRect icon = follows.eyedropperRect();
    // QRect::right() is the last column inside the rectangle, hence the extra 1. In a box 52 wide
    // with a gap of 4, the icon's last column is 52 - 1 - 4 = 47.
    EXPECT_EQ(icon.right(), follows.width() - 1 - tokens.spacing.xs);
    EXPECT_EQ(icon.bottom(), follows.height() - 1 - tokens.spacing.xs);
    // A point given on a grid of 24 and scaled to the icon's size. The multiplication comes first
    // because 6 / 24 in integers would be 0.
    const QPoint handle = icon.topLeft() + QPoint(icon.width() * 6 / 24, icon.height() * 17 / 24);
    EXPECT_LE(colourDistance(unselected.pixelColor(handle), follows.scheme().onSurfaceVariant), 48);
}

// The system offers just a dark colour here. In light surroundings the following box therefore
// falls back to the light blue seed, and in dark ones it uses the system's. The box with its own
// colour keeps that seed in both.
TEST(ColorSchemeBox, DrawsInItsOwnSchemeAndFollowsTheBrightnessAroundIt)
{
    const ColorSchemes system{std::nullopt, QColor(0xFF4285F4)};
    ColorSchemeBox box(QColor(0xFFE91E63), system);
    ColorSchemeBox follows(std::nullopt, system);
    EXPECT_EQ(box.scheme().primary, ColorScheme::fromSeed(0xFFE91E63, Brightness::light).primary);
    EXPECT_EQ(follows.scheme().primary, ColorScheme::fromSeed(ColorScheme::lightBlueSeed, Brightness::light).primary);
    // Neither box is touched after this line, so the new schemes below come from the theme change
    // alone.
    ScopedTheme dark(Theme::make(kTealSeed, Brightness::dark));
    EXPECT_EQ(box.scheme().primary, ColorScheme::fromSeed(0xFFE91E63, Brightness::dark).primary);
    EXPECT_EQ(follows.scheme().primary, ColorScheme::fromSeed(0xFF4285F4, Brightness::dark).primary);

    // Without a tertiary colour its place in the swatch is taken by the secondary one, so the
    // second and third colours are the same.
    ColorScheme noTertiary = ColorScheme::fromSeed(kPurpleSeed, Brightness::light);
    noTertiary.tertiary = QColor();
    const auto colors = ColorSchemeBox::swatchColors(noTertiary);
    EXPECT_EQ(colors[1], noTertiary.secondary);
    EXPECT_EQ(colors[2], noTertiary.secondary);
}

TEST(SelectIcon, ANewColourIsReachedByAShortAnimation)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* badge = new SelectIcon;
    layout->addWidget(badge);
    window.show();
    const QColor before = badge->color();
    EXPECT_EQ(before, purpleLight().colorScheme().inversePrimary);
    const Theme teal = Theme::make(kTealSeed, Brightness::light);
    ScopedTheme change(teal);
    ASSERT_TRUE(badge->animation()->isRunning());
    EXPECT_EQ(badge->animation()->duration(), teal.tokens().motion.fast);
    badge->animation()->stop();
    badge->animation()->setProgress(0.5);
    const QColor halfway = badge->color();
    // Halfway must differ from both ends. A badge that jumped to the new colour or stayed at the
    // old one would fail one of the two checks.
    EXPECT_GT(colourDistance(halfway, before), 4);
    EXPECT_GT(colourDistance(halfway, teal.colorScheme().inversePrimary), 4);
    badge->animation()->setProgress(1);
    EXPECT_EQ(badge->color().rgb(), teal.colorScheme().inversePrimary.rgb());
}

}  // namespace
}  // namespace veskar
