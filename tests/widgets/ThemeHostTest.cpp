/*
 * Checks how a theme reaches widgets, either from the application or from the nearest ancestor
 * with a pinned or derived theme, and what a Theme keeps when a variant is made from it. Probe
 * widgets record each delivery and the colour it brought, so a test can tell a missed change from
 * a wrong one. The application's theme and language outlive a single test, so a test that changes
 * them must put them back, through ScopedTheme or by hand.
 */
#include "TestSupport.h"
#include "widgets/CommonCard.h"
#include "widgets/Themed.h"
#include "widgets/TooltipText.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// Counts the theme changes it hears of and remembers the primary colour it last applied.
class Probe : public Themed<QWidget> {
public:
    // A base constructor cannot reach this class's override, so the first applyTheme() is called
    // here. The count therefore never starts from zero in a test, and the tests compare it with an
    // earlier reading.
    explicit Probe(QWidget* parent = nullptr) : Themed<QWidget>(parent) { applyTheme(); }
    int applied = 0;
    QColor primary;

protected:
    void applyTheme() override
    {
        ++applied;
        // This is the widget's own theme(), which hides the free function of the same name. That
        // one would return the application's theme even inside a scope.
        primary = theme().colorScheme().primary;
    }
};

TEST(ThemeHost, WidgetsReadTheNearestScopeAndTheApplicationOutsideAny)
{
    QWidget outer;
    auto* inner = new QWidget(&outer);
    auto* probe = new Probe(inner);
    // Has no parent at first, so it stands outside every scope. It ends up under outer, which then
    // deletes it.
    auto* loose = new Probe;
    EXPECT_EQ(ThemeHost::of(probe).colorScheme(), purpleLight().colorScheme());

    const Theme teal = Theme::make(kTealSeed, Brightness::dark);
    ThemeHost::pin(inner, teal);
    EXPECT_EQ(ThemeHost::of(probe).colorScheme(), teal.colorScheme());
    EXPECT_EQ(probe->primary, teal.colorScheme().primary);
    // A scope works downwards only: the parent of the pinned widget still reads the application's
    // theme.
    EXPECT_EQ(ThemeHost::of(&outer).colorScheme(), purpleLight().colorScheme());
    EXPECT_EQ(loose->primary, purpleLight().colorScheme().primary);

    // Moving into the scope is a theme change for the widget too.
    loose->setParent(inner);
    EXPECT_EQ(loose->primary, teal.colorScheme().primary);
    loose->setParent(&outer);
    EXPECT_EQ(loose->primary, purpleLight().colorScheme().primary);
}

TEST(ThemeHost, ApplicationChangeReachesEveryWidgetAndDerivedScopesFollowIt)
{
    QWidget window;
    auto* plain = new Probe(&window);
    auto* darkSide = new QWidget(&window);
    auto* darkProbe = new Probe(darkSide);
    auto* pinnedSide = new QWidget(&window);
    auto* pinnedProbe = new Probe(pinnedSide);
    // The function is given the surrounding theme and its result follows later changes: purple
    // gives purple dark here, and teal gives teal dark further down.
    ThemeHost::derive(darkSide, [](const Theme& outer) { return outer.withBrightness(Brightness::dark); });
    const Theme pinned = Theme::make(0xFFE91E63, Brightness::light);
    ThemeHost::pin(pinnedSide, pinned);
    EXPECT_EQ(darkProbe->primary, Theme::make(kPurpleSeed, Brightness::dark).colorScheme().primary);

    // Read after the scopes are set up, so that only the application's change is counted.
    const int before = plain->applied;
    {
        ScopedTheme teal(Theme::make(kTealSeed, Brightness::light));
        // Exactly one more: a change delivered twice would fail here.
        EXPECT_EQ(plain->applied, before + 1);
        EXPECT_EQ(plain->primary, Theme::make(kTealSeed, Brightness::light).colorScheme().primary);
        EXPECT_EQ(darkProbe->primary, Theme::make(kTealSeed, Brightness::dark).colorScheme().primary);
        // A pinned theme is fixed, unlike the derived one above, so its colour stays.
        EXPECT_EQ(pinnedProbe->primary, pinned.colorScheme().primary);
    }
    // The scope has closed, and ScopedTheme's destructor has set the purple theme again.
    EXPECT_EQ(plain->primary, purpleLight().colorScheme().primary);
    EXPECT_EQ(darkProbe->primary, Theme::make(kPurpleSeed, Brightness::dark).colorScheme().primary);
}

TEST(ThemeHost, AnUnchangedThemeRepaintsNothing)
{
    Probe probe;
    const int before = probe.applied;
    // The same theme is already in force, so setting it must not reach applyTheme().
    ThemeHost::application().setTheme(purpleLight());
    EXPECT_EQ(probe.applied, before);
}

TEST(ThemeHost, AChangeRepaintsAShownCardInPlace)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* card = new CommonCard(new TooltipText(QStringLiteral("Traffic")));
    card->setPressable(true);
    layout->addWidget(card);
    window.resize(200, 80);
    window.show();
    // Worked out after show(), when the layout has given the card its size. The point lies near
    // the bottom edge, where the card's fill is expected.
    const QPoint inside(card->width() / 2, card->height() - 4);
    const QColor light = picture(*card).pixelColor(inside);
    EXPECT_LE(colourDistance(light, purpleLight().colorScheme().surfaceContainer), 2);
    const Theme dark = Theme::make(kTealSeed, Brightness::dark);
    // Declared after the window, so it is destroyed first and the usual theme returns while the
    // card still exists.
    ScopedTheme change(dark);
    // The same card, not a new one, now draws in the new theme.
    EXPECT_EQ(window.findChild<CommonCard*>(), card);
    EXPECT_LE(colourDistance(picture(*card).pixelColor(inside), dark.colorScheme().surfaceContainer), 2);
}

TEST(Theme, StockButtonsAreRoundAtTheirFixedHeight)
{
    // Qt drops a radius larger than half the height, which left square corners.
    for (const Theme& t : {purpleLight(), Theme::make(kTealSeed, Brightness::dark)}) {
        // Set before the button is made, and undone at the end of each round of the loop.
        ScopedTheme scoped(t);
        QWidget window;
        window.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("Connect"));
        layout->addWidget(button);
        window.show();
        EXPECT_EQ(button->height(), t.tokens().sizes.buttonHeight);
        const QImage image = picture(window);
        // With a height of 40 and a radius of 20, this point is about 27 from the centre of the
        // rounding, so it lies outside the button and shows the surface. The point at (20, 3)
        // below is 17 away, so it lies inside and shows the fill.
        const QPoint corner = button->mapTo(&window, QPoint(1, 1));
        EXPECT_LE(colourDistance(image.pixelColor(corner), t.colorScheme().surface), 8) << "the corner is not cut";
        const QPoint end = button->mapTo(&window, QPoint(button->height() / 2, 3));
        EXPECT_LE(colourDistance(image.pixelColor(end), t.colorScheme().primary), 8) << "the end is not filled";
    }
}

TEST(Theme, OtherBrightnessKeepsSeedPureBlackAndTokens)
{
    // The zero duration serves as a mark that must still be there after the brightness changes.
    ThemeTokens tokens;
    tokens.motion.medium = 0;
    const Theme light = Theme::make(kTealSeed, Brightness::light, true).withTokens(tokens);
    const Theme dark = light.withBrightness(Brightness::dark);
    EXPECT_EQ(dark.seed(), kTealSeed);
    EXPECT_TRUE(dark.isDark());
    EXPECT_EQ(dark.colorScheme().surface, QColor(Qt::black));  // pure black applies when dark
    EXPECT_EQ(dark.tokens().motion.medium, 0);
    // Going dark and back must lose nothing, so the light colours come out equal to the first
    // ones.
    EXPECT_EQ(dark.withBrightness(Brightness::light).colorScheme(), light.colorScheme());
}

TEST(Theme, CjkFamilyFollowsTheLanguage)
{
    struct Case {
        const char* locale;
        const char* family;
    };
    // Covers language alone, with country and with script. Languages that need no CJK family, and
    // names that are not locales, fall back to the SC family.
    const Case cases[] = {
        {"ja", "Noto Sans CJK JP"},
        {"ja_JP", "Noto Sans CJK JP"},
        {"ko", "Noto Sans CJK KR"},
        {"zh_TW", "Noto Sans CJK TC"},
        {"zh_HK", "Noto Sans CJK TC"},
        {"zh_Hant", "Noto Sans CJK TC"},
        {"zh_Hant_TW", "Noto Sans CJK TC"},
        {"zh_CN", "Noto Sans CJK SC"},
        {"zh_Hans_TW", "Noto Sans CJK SC"},  // the script decides over the country
        {"zh", "Noto Sans CJK SC"},
        {"en", "Noto Sans CJK SC"},
        {"fa", "Noto Sans CJK SC"},
        {"", "Noto Sans CJK SC"},
        {"not_a_valid_locale_name", "Noto Sans CJK SC"},
    };
    for (const Case& c : cases) {
        const QString locale = QString::fromUtf8(c.locale);
        EXPECT_EQ(Theme::cjkFamily(locale), QString::fromUtf8(c.family)) << c.locale;
        const QStringList families = purpleLight().withLanguage(locale).font().families();
        // An ASSERT, because at(0) and at(1) below need two entries.
        ASSERT_GE(families.size(), 2) << c.locale;
        EXPECT_EQ(families.at(0), QStringLiteral("Noto Sans"));
        EXPECT_EQ(families.at(1), QString::fromUtf8(c.family)) << "the CJK family comes right after Noto Sans";
    }
}

TEST(ThemeHost, LanguageChangeReachesOpenWidgetsAndPinnedScopes)
{
    QWidget window;
    auto* plain = new Probe(&window);
    auto* pinnedSide = new QWidget(&window);
    auto* pinnedProbe = new Probe(pinnedSide);
    ThemeHost::pin(pinnedSide, Theme::make(kTealSeed, Brightness::dark));
    const int before = plain->applied;

    ThemeHost::setLanguage(QStringLiteral("ja"));
    // Only asks for more than before, since the number of deliveries is not fixed for a language
    // change.
    EXPECT_GT(plain->applied, before) << "open widgets hear of the change";
    EXPECT_EQ(plain->theme().font().families().at(1), QStringLiteral("Noto Sans CJK JP"));
    // Pinning fixes the colours but not the language, so the pinned scope changes its font as
    // well.
    EXPECT_EQ(pinnedProbe->theme().font().families().at(1), QStringLiteral("Noto Sans CJK JP"));
    // The widget that carries the scope gets the font too, not only the theme that its children
    // read.
    EXPECT_EQ(pinnedSide->font().families().value(1), QStringLiteral("Noto Sans CJK JP"));
    // A new theme set later keeps the language.
    ThemeHost::application().setTheme(Theme::make(kTealSeed, Brightness::light));
    EXPECT_EQ(theme().language(), QStringLiteral("ja"));

    ThemeHost::setLanguage(QStringLiteral("ko"));
    EXPECT_EQ(plain->theme().font().families().at(1), QStringLiteral("Noto Sans CJK KR"));
    // setTheme() keeps the language, so it has to be cleared separately. Otherwise the purple
    // theme would come back with the Korean family and differ from purpleLight().
    ThemeHost::setLanguage(QString());
    ThemeHost::application().setTheme(purpleLight());
    EXPECT_EQ(theme(), purpleLight());
}

}  // namespace
}  // namespace veskar
