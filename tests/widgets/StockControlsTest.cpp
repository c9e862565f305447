/*
 * Puts stock Qt controls into a small window, takes a picture of it and compares its pixels with
 * colours worked out from the theme. A test sets or pins a theme, adds its controls to a host's
 * column and shows the host before it reads any geometry, because the layout gives the controls
 * their places only then. Widget rectangles are mapped into window coordinates, which serve as
 * image coordinates. Colours are checked either at one chosen point or by counting the near pixels
 * in a rectangle, which tolerates smoothed text and curves. Expected state colours are mixed from
 * the scheme and the theme's state opacities.
 */
#include "TestSupport.h"
#include "widgets/ColorExtension.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <tuple>

namespace veskar {
namespace {

// The stock check box and combo box take their colours from the theme in both brightnesses,
// also under a style-sheet background made transparent (as the sign-in screens' scroll areas
// do), which hands a transparent palette down to them.

/// A window whose content lets the window's colour show through a transparent style sheet.
struct TransparentHost {
    // Nests a content widget in the window, so that controls added to the column sit under the
    // transparent style sheet and not directly in the window.
    TransparentHost()
    {
        auto* content = new QWidget(&window);
        // The style sheet selects by this object name. The rule therefore matches the content
        // widget alone and not the controls placed inside it.
        content->setObjectName(QStringLiteral("clearContent"));
        content->setStyleSheet(QStringLiteral("QWidget#clearContent { background: transparent; }"));
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(content);
        column = new QVBoxLayout(content);
        window.resize(320, 160);
    }
    // Events are processed before the grab so that the pending layout is done. Callers index the
    // picture with widget coordinates, which fits a device pixel ratio of 1.
    QImage shown()
    {
        window.show();
        QCoreApplication::processEvents();
        return window.grab().toImage();
    }
    // Owns everything below it: widgets put in the column become children of the content widget
    // and are deleted with the window.
    QWidget window;
    QVBoxLayout* column = nullptr;
};

/// How many pixels of the rectangle are within a small distance of the colour.
int pixelsNear(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column still inside, hence the <=. Points
    // outside the picture are skipped, so a rectangle that sticks out gives a smaller count and
    // reads no invalid pixel.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y) && colourDistance(image.pixelColor(x, y), colour) <= 12)
                ++count;
    return count;
}

/// The colour laid over `below` at the opacity.
QColor over(const QColor& colour, double opacity, const QColor& below)
{
    // Mixes one channel and rounds to the nearest whole number: 0 over 255 at an opacity of 0.38
    // gives 255 * 0.62 = 158.1, so 158. The colour returned is opaque, as a grabbed pixel is.
    auto mix = [opacity](int top, int bottom) {
        return static_cast<int>(std::lround(top * opacity + bottom * (1 - opacity)));
    };
    return QColor(mix(colour.red(), below.red()), mix(colour.green(), below.green()), mix(colour.blue(), below.blue()));
}

// One row of the check box table. The name appears in failure messages and, with its spaces
// replaced, in the test's name, so it must be unique.
struct BoxCase {
    const char* name;
    Brightness brightness;
    bool ticked;
    bool enabled;
};

class CheckBoxLook : public ::testing::TestWithParam<BoxCase> { };

TEST_P(CheckBoxLook, DrawsItsSquareInTheThemeColours)
{
    const BoxCase c = GetParam();
    // The theme is put in place before the host and the box are built, so both come up under it.
    // The expected colours are then read through the same theme().
    ScopedTheme scoped(Theme::make(kPurpleSeed, c.brightness));
    const ColorScheme& s = theme().colorScheme();
    TransparentHost host;
    auto* box = new QCheckBox(QStringLiteral("Remember me"));
    box->setChecked(c.ticked);
    box->setEnabled(c.enabled);
    // Focus darkens the edge; the resting look is checked here.
    box->setFocusPolicy(Qt::NoFocus);
    host.column->addWidget(box);
    const QImage image = host.shown();

    // Only the style knows where it draws the indicator. It answers in the box's own coordinates,
    // so the rectangle is moved by the box's place in the window to match the picture.
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()
                             ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                             .translated(box->mapTo(&host.window, QPoint()));
    // The pixel counts below presume a square of about this size. One of 18 by 18 has 324 pixels,
    // so a filled one must show its colour on nearly half of them, while a one-pixel outline has
    // 68 and must show more than 30.
    ASSERT_GE(square.width(), 18);
    const double disabled = theme().tokens().states.disabledContent;
    QColor edge = c.ticked ? s.primary : s.onSurfaceVariant;
    // Disabled boxes share one colour, ticked or not, so this replaces the choice made above. It
    // is mixed over the surface colour, the backdrop expected behind the transparent content.
    if (!c.enabled)
        edge = over(s.onSurface, disabled, s.surface);
    // A ticked square is filled (with its tick), an unticked one only outlined.
    EXPECT_GT(pixelsNear(image, square, edge), c.ticked ? 150 : 30) << c.name;
    if (c.ticked) {
        // The tick is small, so a few pixels are enough. On a disabled box it takes the surface
        // colour, as if cut out of the faded square.
        EXPECT_GT(pixelsNear(image, square, c.enabled ? s.onPrimary : s.surface), 5) << c.name << ": no tick";
    }
}

// The rows cover each combination of brightness, ticked and enabled: 2 * 2 * 2 = 8 tests.
INSTANTIATE_TEST_SUITE_P(States, CheckBoxLook,
    ::testing::Values(BoxCase{"light unticked", Brightness::light, false, true},
        BoxCase{"light ticked", Brightness::light, true, true},
        BoxCase{"light unticked disabled", Brightness::light, false, false},
        BoxCase{"light ticked disabled", Brightness::light, true, false},
        BoxCase{"dark unticked", Brightness::dark, false, true}, BoxCase{"dark ticked", Brightness::dark, true, true},
        BoxCase{"dark unticked disabled", Brightness::dark, false, false},
        BoxCase{"dark ticked disabled", Brightness::dark, true, false}),
    [](const auto& shown) {
        std::string name = shown.param.name;
        // GoogleTest accepts only letters, digits and underscores in a parameter's name, so "light
        // ticked disabled" becomes "light_ticked_disabled".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

class ComboBoxLook : public ::testing::TestWithParam<Brightness> { };

TEST_P(ComboBoxLook, IsAFieldInTheThemeColours)
{
    ScopedTheme scoped(Theme::make(kPurpleSeed, GetParam()));
    const ColorScheme& s = theme().colorScheme();
    TransparentHost host;
    auto* combo = new QComboBox;
    combo->addItems({QStringLiteral("@mail.com"), QStringLiteral("@corp.net")});
    combo->setMinimumWidth(160);
    host.column->addWidget(combo);
    const QImage image = host.shown();

    // geometry() is relative to the parent, here the content widget, so the parent's offset in the
    // window has to be added.
    const QRect frame = combo->geometry().translated(combo->parentWidget()->mapTo(&host.window, QPoint()));
    // Most of the field is the theme's field colour, its text the theme's text colour.
    EXPECT_GT(pixelsNear(image, frame, s.surfaceContainerHighest), frame.width() * frame.height() / 2);
    EXPECT_GT(pixelsNear(image, frame, s.onSurface), 10);
    // A few black pixels are tolerated, since smoothed dark text can come close to black. A label
    // drawn wholly in stock black would exceed the limit.
    EXPECT_LT(pixelsNear(image, frame, Qt::black), 10) << "stock black";

    // Its list opens in the theme's colours too.
    combo->showPopup();
    // The open list is a window of its own and would be absent from a grab of the host, so it is
    // fetched from the application and grabbed separately.
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QCoreApplication::processEvents();
    const QImage list = popup->grab().toImage();
    // The picture goes to the working directory for a person to look at. No check depends on it,
    // and a failed save does not fail the test.
    list.save(QStringLiteral("combo-popup-%1.png").arg(GetParam() == Brightness::dark ? u"dark" : u"light"));
    // Leaves out two pixels on each side, so the popup's edge does not count towards its content.
    const QRect inside = list.rect().adjusted(2, 2, -2, -2);
    // The wrong brightness would show as a large area of white in a dark theme or black in a light
    // one. Less than a quarter of the area may have that colour.
    EXPECT_LT(pixelsNear(list, inside, s.isDark() ? Qt::white : Qt::black), inside.width() * inside.height() / 4)
        << "a list in the other brightness";
    EXPECT_GT(pixelsNear(list, inside, s.onSurface), 10) << "no entry text in the theme's text colour";
    combo->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Brightnesses, ComboBoxLook, ::testing::Values(Brightness::light, Brightness::dark),
    [](const auto& shown) { return shown.param == Brightness::dark ? std::string("dark") : std::string("light"); });

// Push buttons and fields: the sizes and the state colours a picture of the resting screens
// would not show.

/// A shown, active window of the application's theme holding the widgets in a column.
struct ControlWindow {
    ControlWindow()
    {
        window.setAutoFillBackground(true);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(12, 12, 12, 12);
        window.resize(360, 200);
    }
    // A widget has the keyboard focus only while its window is active, so the focus checks depend
    // on this wait. A failure is recorded here but does not stop the test by itself.
    void show()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QImage shown() { return picture(window); }
    // Turns a point of a control into the matching pixel position in the picture from shown().
    QPoint at(const QWidget* widget, QPoint inside) const { return widget->mapTo(&window, inside); }
    // Controls added to the column become children of this window and are deleted with it, so the
    // tests create them with new and never delete them.
    QWidget window;
    QVBoxLayout* column = nullptr;
};

TEST(StockButton, TakesTheFixedHeightThePaddingAndTheLabelWeight)
{
    const ThemeTokens& tokens = theme().tokens();
    const int weight = theme().textTheme().labelLarge.weight;
    struct Variant {
        // Dynamic property that is set to true to select the variant.
        const char* property;
        int height;
        int padding;  // on each side of the label
    };
    // The expected sizes count the border in both directions. If the height were 40 and the border
    // 1, a text button, having no edge, would be 40 - 2 = 38 high.
    const Variant variants[] = {
        {"", tokens.sizes.buttonHeight, tokens.sizes.buttonPaddingX + tokens.sizes.border},
        {"outlined", tokens.sizes.buttonHeight, tokens.sizes.buttonPaddingX + tokens.sizes.border},
        // A text button has no edge, and a narrow padding.
        {"textButton", tokens.sizes.buttonHeight - 2 * tokens.sizes.border, tokens.spacing.s},
    };
    for (const char* text : {"OK", "Connect", "Download the newest profile again"}) {
        for (const Variant& v : variants) {
            ControlWindow host;
            auto* button = new QPushButton(QString::fromUtf8(text));
            // The property is set before the button is shown, so the font and the sizes read below
            // already belong to the variant.
            if (*v.property)
                button->setProperty(v.property, true);
            // Without an alignment the layout would stretch the button over the whole column, and
            // its size could not equal its size hint.
            host.column->addWidget(button, 0, Qt::AlignLeft);
            host.show();
            EXPECT_EQ(button->font().weight(), weight) << text;
            // Measured with the button's own font after showing, so the label weight counts. The
            // mnemonic flag keeps an ampersand that marks a shortcut out of the width.
            const int label = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
            const QSize hint = button->sizeHint();
            EXPECT_EQ(hint.height(), v.height) << text << v.property;
            // For a label 50 wide and a padding of 25 on each side the hint must be 50 + 2 * 25 =
            // 100.
            EXPECT_EQ(hint.width(), label + 2 * v.padding) << text << v.property;
            EXPECT_EQ(button->size(), hint) << text << v.property;
        }
    }
}

TEST(StockButton, ATextButtonUnderlinesItsLabelUnderThePointer)
{
    ControlWindow host;
    auto* button = new QPushButton(QStringLiteral("Back to login"));
    button->setProperty("textButton", true);
    // A colour of its own for the label, so that its pixels can be told from the primary colour,
    // which must not appear at all.
    const QColor colour(0xFF1E88E5);
    button->setProperty("contentColor", colour);
    host.column->addWidget(button, 0, Qt::AlignLeft);
    host.show();
    const QRect box(host.at(button, QPoint()), button->size());
    const QImage resting = host.shown();
    EXPECT_GT(pixelsNear(resting, box, colour), 20) << "the label in its own colour";
    EXPECT_EQ(pixelsNear(resting, box, theme().colorScheme().primary), 0) << "a fill or an edge";
    // Sets the flag that underMouse() reads, so the button is drawn as hovered without moving a
    // real pointer.
    button->setAttribute(Qt::WA_UnderMouse);
    const QImage hovered = host.shown();
    // The underline: about a pixel row as wide as the label.
    const int label = button->fontMetrics().horizontalAdvance(button->text());
    // Both counts cover the same rectangle, so the difference is what hovering added. For a label
    // 80 wide more than 40 new pixels are needed.
    EXPECT_GT(pixelsNear(hovered, box, colour), pixelsNear(resting, box, colour) + label / 2);
}

TEST(StockButton, KeepsItsLabelWeightThroughALanguageChange)
{
    ControlWindow host;
    auto* scope = new QWidget;
    auto* button = new QPushButton(QStringLiteral("Connect"));
    (new QVBoxLayout(scope))->addWidget(button);
    host.column->addWidget(scope);
    // The button sits in a scope with a pinned theme, so the language change has to reach it there
    // and not only through the application's theme.
    ThemeHost::pin(scope, Theme::make(kTealSeed, Brightness::dark));
    host.show();
    ThemeHost::setLanguage(QStringLiteral("ja"));
    // value(1) yields an empty string if the font has fewer than two families, so a missing
    // fallback fails the comparison and does not read past the list.
    EXPECT_EQ(button->font().families().value(1), QStringLiteral("Noto Sans CJK JP"));
    EXPECT_EQ(button->font().weight(), theme().textTheme().labelLarge.weight);
    // The language is set on ThemeHost, not on this window, so it would outlast the test.
    // Resetting it also shows that the way back keeps the weight.
    ThemeHost::setLanguage(QString());
    EXPECT_EQ(button->font().families().value(1), Theme::cjkFamily(QString()));
    EXPECT_EQ(button->font().weight(), theme().textTheme().labelLarge.weight);
}

// The states exclude one another: a case applies at most one of them, after its window is shown.
enum class Press { rest, focused, down, disabled };

// One row of the button table. The colours are functions because the table is built before any
// theme is chosen; each test calls them with the theme of its own brightness.
struct ButtonCase {
    const char* name;
    bool outlined;
    Press press;
    /// The fill, the edge and the label colour, from the scheme and the state opacities.
    std::function<QColor(const Theme&)> fill, edge, label;
    /// A filled button with its own container and content colours (the error ones here).
    bool tonal = false;
};

QColor surfaceOf(const Theme& t)
{
    return t.colorScheme().surface;
}

// Fill of a disabled filled button, and also the edge of a disabled outlined one. At an opacity of
// 0.12, a channel of 30 over a surface of 250 gives 3.6 + 220 = 223.6, so 224.
QColor disabledFillOf(const Theme& t)
{
    return over(t.colorScheme().onSurface, t.tokens().states.disabledContainer, t.colorScheme().surface);
}

// The label lies on the disabled fill, not on the bare surface, so the colours are mixed twice.
// Going on from a fill channel of 224, 30 at an opacity of 0.38 gives 11.4 + 138.88, so 150.
QColor disabledLabelOf(const Theme& t)
{
    return over(t.colorScheme().onSurface, t.tokens().states.disabledContent, disabledFillOf(t));
}

class ButtonLook : public ::testing::TestWithParam<std::tuple<ButtonCase, Brightness>> { };

TEST_P(ButtonLook, DrawsTheStateInTheThemeColours)
{
    const auto& [c, brightness] = GetParam();
    ScopedTheme scoped(Theme::make(kPurpleSeed, brightness));
    const Theme& t = theme();
    ControlWindow host;
    // A field that can hold the focus, so the button is drawn unfocused unless the case asks for
    // focus.
    auto* before = new QLineEdit;
    auto* button = new QPushButton(QStringLiteral("Connect"));
    button->setProperty("outlined", c.outlined);
    // The tonal case brings its own colour pair. Both properties are set, as the fill and the
    // label are checked separately.
    if (c.tonal) {
        button->setProperty("containerColor", t.colorScheme().errorContainer);
        button->setProperty("contentColor", t.colorScheme().onErrorContainer);
    }
    host.column->addWidget(before);
    host.column->addWidget(button, 0, Qt::AlignLeft);
    host.show();
    // The focus starts on the field and moves on only for the focused case. This comes after
    // show(), as focus needs an active window.
    before->setFocus();
    if (c.press == Press::focused)
        button->setFocus();
    // Gives the pressed look without a mouse press, so no click follows.
    if (c.press == Press::down)
        button->setDown(true);
    if (c.press == Press::disabled)
        button->setEnabled(false);
    // Stops before the picture if the focus is not where the case wants it, since the colours
    // would then be checked in the wrong state.
    ASSERT_EQ(button->hasFocus(), c.press == Press::focused);
    const QImage image = host.shown();

    // The round ends have a radius of half the height. For a height of 40 the fill is read at (22,
    // 20), two pixels past the rounding and still in the padding before the label.
    const int h = button->height();
    // Beside the label, inside the round end; the middle of the top edge.
    const QPoint fillAt = host.at(button, QPoint(h / 2 + 2, h / 2));
    // The top row at half the width is clear of the round ends, so it meets the edge, or the fill
    // where a button has no edge of its own.
    const QPoint edgeAt = host.at(button, QPoint(button->width() / 2, 0));
    EXPECT_LE(colourDistance(image.pixelColor(fillAt), c.fill(t)), 8) << "fill";
    EXPECT_LE(colourDistance(image.pixelColor(edgeAt), c.edge(t)), 8) << "edge";
    const QRect inside = QRect(host.at(button, QPoint()), button->size());
    EXPECT_GT(pixelsNear(image, inside, c.label(t)), 20) << "label";
    // The corners are cut: the window shows through the round ends.
    EXPECT_LE(colourDistance(image.pixelColor(host.at(button, QPoint(1, 1))), surfaceOf(t)), 8) << "corner";
}

// Each row lists fill, edge and label in that order. Filled rows name the same colour for fill and
// edge, and focused rows repeat the resting colours, so focus must leave these three unchanged.
const ButtonCase kButtonCases[] = {
    {"filled", false, Press::rest, [](const Theme& t) { return t.colorScheme().primary; },
        [](const Theme& t) { return t.colorScheme().primary; },
        [](const Theme& t) {
            return t.colorScheme().onPrimary;
        }},
    {"filled focused", false, Press::focused, [](const Theme& t) { return t.colorScheme().primary; },
        [](const Theme& t) { return t.colorScheme().primary; },
        [](const Theme& t) {
            return t.colorScheme().onPrimary;
        }},
    {"filled down", false, Press::down,
        [](const Theme& t) {
            // The pressed colour comes from the shared blend helper, whose flag is true in a light
            // theme and false in a dark one. The edge repeats the call, since fill and edge must
            // stay alike.
            return ColorExtension::blendDarken(t.colorScheme().primary, !t.isDark(), t.tokens().states.pressed);
        },
        [](const Theme& t) {
            return ColorExtension::blendDarken(t.colorScheme().primary, !t.isDark(), t.tokens().states.pressed);
        },
        [](const Theme& t) {
            return t.colorScheme().onPrimary;
        }},
    {"filled disabled", false, Press::disabled, disabledFillOf, disabledFillOf, disabledLabelOf},
    {"tonal", false, Press::rest, [](const Theme& t) { return t.colorScheme().errorContainer; },
        [](const Theme& t) { return t.colorScheme().errorContainer; },
        [](const Theme& t) { return t.colorScheme().onErrorContainer; }, true},
    {"tonal disabled", false, Press::disabled, disabledFillOf, disabledFillOf, disabledLabelOf, true},
    {"outlined", true, Press::rest, surfaceOf, [](const Theme& t) { return t.colorScheme().outline; },
        [](const Theme& t) {
            return t.colorScheme().primary;
        }},
    {"outlined focused", true, Press::focused, surfaceOf, [](const Theme& t) { return t.colorScheme().outline; },
        [](const Theme& t) {
            return t.colorScheme().primary;
        }},
    {"outlined down", true, Press::down,
        [](const Theme& t) {
            // An outlined button has no fill to darken, so pressing tints the surface with the
            // primary colour. Its edge and label stay as they are at rest.
            return over(t.colorScheme().primary, t.tokens().states.pressed, t.colorScheme().surface);
        },
        [](const Theme& t) { return t.colorScheme().outline; },
        [](const Theme& t) {
            return t.colorScheme().primary;
        }},
    {"outlined disabled", true, Press::disabled, surfaceOf, disabledFillOf,
        [](const Theme& t) {
            // Mixed over the plain surface and not through disabledLabelOf(), because a disabled
            // outlined button has no fill behind its label.
            return over(t.colorScheme().onSurface, t.tokens().states.disabledContent, t.colorScheme().surface);
        }},
};

// Each of the ten rows runs in both brightnesses, which makes 20 tests with names such as
// "filled_down_dark".
INSTANTIATE_TEST_SUITE_P(States, ButtonLook,
    ::testing::Combine(::testing::ValuesIn(kButtonCases), ::testing::Values(Brightness::light, Brightness::dark)),
    [](const auto& shown) {
        std::string name = std::get<0>(shown.param).name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name + (std::get<1>(shown.param) == Brightness::dark ? "_dark" : "_light");
    });

// Two pictures of one window serve all the checks: the first has the resting and the disabled
// field, the second the focused one.
TEST(StockField, DrawsItsOutlineAndFocusRingInTheThemeColours)
{
    const ColorScheme& s = theme().colorScheme();
    const ThemeTokens& tokens = theme().tokens();
    ControlWindow host;
    auto* field = new QLineEdit(QStringLiteral("someone@example.com"));
    auto* other = new QLineEdit;
    auto* off = new QLineEdit(QStringLiteral("someone@example.com"));
    off->setEnabled(false);
    for (QLineEdit* f : {field, other, off})
        host.column->addWidget(f);
    host.show();
    // Another field takes the focus, so the one under test is at rest in the first picture.
    other->setFocus();
    const QImage resting = host.shown();
    // Kept from before the focus change and compared at the end: the thicker ring must not make
    // the field ask for another width, or the layout would shift on focus.
    const QSize restingHint = field->sizeHint();
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    const QImage focused = host.shown();

    // Also used for the disabled field, as the column gives its fields the same width.
    const int middle = field->width() / 2;
    const auto pixel = [&](const QImage& image, const QWidget* w, QPoint p) {
        return image.pixelColor(host.at(w, p));
    };
    // Resting: a one-pixel outline round the field colour.
    EXPECT_LE(colourDistance(pixel(resting, field, {middle, 0}), s.outline), 8);
    EXPECT_LE(colourDistance(pixel(resting, field, {middle, 1}), s.surfaceContainerHighest), 8);
    // Focused: a two-pixel ring in the primary colour.
    EXPECT_LE(colourDistance(pixel(focused, field, {middle, 0}), s.primary), 8);
    // The second row separates the two states: it is field colour at rest and part of the ring in
    // focus.
    EXPECT_LE(colourDistance(pixel(focused, field, {middle, 1}), s.primary), 8);
    EXPECT_LE(colourDistance(pixel(focused, field, {middle, 2}), s.surfaceContainerHighest), 8);
    // Disabled: the faint outline, the same field colour, the faded text.
    EXPECT_LE(colourDistance(pixel(resting, off, {middle, 0}),
                  over(s.onSurface, tokens.states.disabledContainer, s.surfaceContainerHighest)),
        8);
    // The field colour stays at full strength when disabled. The outline and the text are
    // therefore mixed over it, not over the window's surface as for buttons.
    EXPECT_LE(colourDistance(pixel(resting, off, {middle, 1}), s.surfaceContainerHighest), 8);
    const QRect offBox(host.at(off, QPoint()), off->size());
    EXPECT_GT(pixelsNear(resting, offBox, over(s.onSurface, tokens.states.disabledContent, s.surfaceContainerHighest)),
        10);
    // Not one pixel may have the full text colour, so text that is drawn normally over a faded
    // frame fails here.
    EXPECT_EQ(pixelsNear(resting, offBox, s.onSurface), 0);
    // The text starts inside the padding, at the same place with and without the ring.
    const QRect fieldBox(host.at(field, QPoint(1, 3)), field->size() - QSize(2, 6));
    const int restingText = paintedBox(resting.copy(fieldBox), s.surfaceContainerHighest).left();
    // The crop starts one column inside the field, hence the - 1. With a spacing of 8 the text may
    // start at column 7 to 12 of the crop, which is 8 to 13 of the field.
    EXPECT_GE(restingText, tokens.spacing.s - 1);
    EXPECT_LE(restingText, tokens.spacing.s + 4);
    EXPECT_EQ(field->sizeHint().width(), restingHint.width());
}

TEST(StockControls, ANestedDarkScopeDrawsItsControlsInItsOwnColours)
{
    ControlWindow host;
    auto* scope = new QWidget;
    auto* inner = new QVBoxLayout(scope);
    auto* button = new QPushButton(QStringLiteral("Connect"));
    auto* outlined = new QPushButton(QStringLiteral("Details"));
    outlined->setProperty("outlined", true);
    auto* field = new QLineEdit(QStringLiteral("someone@example.com"));
    inner->addWidget(button, 0, Qt::AlignLeft);
    inner->addWidget(outlined, 0, Qt::AlignLeft);
    inner->addWidget(field);
    host.column->addWidget(scope);
    const Theme dark = Theme::make(kTealSeed, Brightness::dark);
    ThemeHost::pin(scope, dark);
    // A plain child widget paints no background by itself. Without this the window's own colour
    // would show behind the controls of the scope.
    scope->setAutoFillBackground(true);
    host.show();
    const QImage image = host.shown();
    // The expected colours come from the pinned theme and not from theme(), which is the
    // application's.
    const ColorScheme& s = dark.colorScheme();
    const int h = button->height();
    EXPECT_LE(colourDistance(image.pixelColor(host.at(button, QPoint(h / 2 + 2, h / 2))), s.primary), 8);
    EXPECT_GT(pixelsNear(image, QRect(host.at(button, QPoint()), button->size()), s.onPrimary), 20);
    EXPECT_LE(colourDistance(image.pixelColor(host.at(outlined, QPoint(outlined->width() / 2, 0))), s.outline), 8);
    EXPECT_GT(pixelsNear(image, QRect(host.at(outlined, QPoint()), outlined->size()), s.primary), 20);
    EXPECT_LE(
        colourDistance(image.pixelColor(host.at(field, QPoint(field->width() / 2, 1))), s.surfaceContainerHighest), 8);
    EXPECT_GT(pixelsNear(image, QRect(host.at(field, QPoint()), field->size()), s.onSurface), 10);
}

TEST(StockControls, BoxesBehindTheirViewportsAreDrawnInTheThemeColours)
{
    // The viewport shows the box drawn behind it: the field colour of a multi-line field, the
    // lowest container colour of a list.
    struct Case {
        const char* name;
        // A factory, because each round needs a new widget built under the theme of that round.
        // The window takes ownership once the widget is in its column.
        std::function<QWidget*()> make;
        std::function<QColor(const ColorScheme&)> inside;
    };
    const Case cases[] = {
        {"multi-line field", [] { return new QPlainTextEdit; },
            [](const ColorScheme& s) {
                return s.surfaceContainerHighest;
            }},
        {"list", [] { return new QListWidget; },
            [](const ColorScheme& s) {
                return s.surfaceContainerLowest;
            }},
    };
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        // Lives for one round of the outer loop. The hosts are made in the inner loop, so they are
        // gone before the theme is put back.
        ScopedTheme scoped(Theme::make(kPurpleSeed, brightness));
        const ColorScheme& s = theme().colorScheme();
        for (const Case& c : cases) {
            ControlWindow host;
            // Takes the focus, so the box beside it is drawn with its resting outline and not with
            // a focus ring.
            auto* focused = new QLineEdit;
            QWidget* box = c.make();
            host.column->addWidget(focused);
            host.column->addWidget(box);
            host.show();
            focused->setFocus();
            const QImage image = host.shown();
            EXPECT_LE(colourDistance(image.pixelColor(host.at(box, QPoint(box->width() / 2, 0))), s.outline), 8)
                << c.name;
            // The boxes are empty, so their centre shows bare background and no text.
            EXPECT_LE(colourDistance(image.pixelColor(host.at(box, QPoint(box->width() / 2, box->height() / 2))),
                          c.inside(s)),
                8)
                << c.name;
        }
    }
}

TEST(StockControls, AMenuInADarkScopeTakesTheScopesColours)
{
    ControlWindow host;
    auto* scope = new QWidget;
    host.column->addWidget(scope);
    const Theme dark = Theme::make(kTealSeed, Brightness::dark);
    ThemeHost::pin(scope, dark);
    host.show();
    // The parent ties the menu to the scope's theme. Being declared after the host, the menu is
    // destroyed first and leaves its parent, so the host does not delete it a second time.
    QMenu menu(scope);
    menu.addAction(QStringLiteral("Open"));
    menu.addAction(QStringLiteral("Settings"));
    // popup() returns at once, where exec() would block the test until the menu closes.
    menu.popup(host.window.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    const QImage image = picture(menu);
    const ColorScheme& s = dark.colorScheme();
    // The menu colour above the first entry, the entries' text in the scope's text colour.
    const int padding = dark.tokens().spacing.s;
    // With a padding of 8 the point is on row 4, in the strip above the first entry, so no text or
    // highlight can cover it.
    EXPECT_LE(colourDistance(image.pixelColor(menu.width() / 2, padding / 2), s.surfaceContainer), 8);
    EXPECT_GT(pixelsNear(image, image.rect(), s.onSurface), 10);
    EXPECT_EQ(menu.actionGeometry(menu.actions().at(0)).top(), padding);
}

}  // namespace
}  // namespace veskar
