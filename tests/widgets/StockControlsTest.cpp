#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace veskar {
namespace {

// The stock check box and combo box take their colours from the theme in both brightnesses,
// also under a style-sheet background made transparent (as the sign-in screens' scroll areas
// do), which hands a transparent palette down to them.

/// A window whose content lets the window's colour show through a transparent style sheet.
struct TransparentHost {
    TransparentHost()
    {
        auto* content = new QWidget(&window);
        content->setObjectName(QStringLiteral("clearContent"));
        content->setStyleSheet(QStringLiteral("QWidget#clearContent { background: transparent; }"));
        auto* outer = new QVBoxLayout(&window);
        outer->addWidget(content);
        column = new QVBoxLayout(content);
        window.resize(320, 160);
    }
    QImage shown()
    {
        window.show();
        QCoreApplication::processEvents();
        return window.grab().toImage();
    }
    QWidget window;
    QVBoxLayout* column = nullptr;
};

/// How many pixels of the rectangle are within a small distance of the colour.
int pixelsNear(const QImage& image, const QRect& rect, const QColor& colour)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.rect().contains(x, y) && colourDistance(image.pixelColor(x, y), colour) <= 12)
                ++count;
    return count;
}

/// The colour laid over `below` at the opacity.
QColor over(const QColor& colour, double opacity, const QColor& below)
{
    auto mix = [opacity](int top, int bottom) {
        return static_cast<int>(std::lround(top * opacity + bottom * (1 - opacity)));
    };
    return QColor(mix(colour.red(), below.red()), mix(colour.green(), below.green()), mix(colour.blue(), below.blue()));
}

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

    QStyleOptionButton option;
    option.initFrom(box);
    const QRect square = box->style()
                             ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                             .translated(box->mapTo(&host.window, QPoint()));
    ASSERT_GE(square.width(), 18);
    const double disabled = theme().tokens().states.disabledContent;
    QColor edge = c.ticked ? s.primary : s.onSurfaceVariant;
    if (!c.enabled)
        edge = over(s.onSurface, disabled, s.surface);
    // A ticked square is filled (with its tick), an unticked one only outlined.
    EXPECT_GT(pixelsNear(image, square, edge), c.ticked ? 150 : 30) << c.name;
    if (c.ticked) {
        EXPECT_GT(pixelsNear(image, square, c.enabled ? s.onPrimary : s.surface), 5) << c.name << ": no tick";
    }
}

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

    const QRect frame = combo->geometry().translated(combo->parentWidget()->mapTo(&host.window, QPoint()));
    // Most of the field is the theme's field colour, its text the theme's text colour.
    EXPECT_GT(pixelsNear(image, frame, s.surfaceContainerHighest), frame.width() * frame.height() / 2);
    EXPECT_GT(pixelsNear(image, frame, s.onSurface), 10);
    EXPECT_LT(pixelsNear(image, frame, Qt::black), 10) << "stock black";

    // Its list opens in the theme's colours too.
    combo->showPopup();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    QCoreApplication::processEvents();
    const QImage list = popup->grab().toImage();
    list.save(QStringLiteral("combo-popup-%1.png").arg(GetParam() == Brightness::dark ? u"dark" : u"light"));
    const QRect inside = list.rect().adjusted(2, 2, -2, -2);
    EXPECT_LT(pixelsNear(list, inside, s.isDark() ? Qt::white : Qt::black), inside.width() * inside.height() / 4)
        << "a list in the other brightness";
    EXPECT_GT(pixelsNear(list, inside, s.onSurface), 10) << "no entry text in the theme's text colour";
    combo->hidePopup();
}

INSTANTIATE_TEST_SUITE_P(Brightnesses, ComboBoxLook, ::testing::Values(Brightness::light, Brightness::dark),
    [](const auto& shown) { return shown.param == Brightness::dark ? std::string("dark") : std::string("light"); });

}  // namespace
}  // namespace veskar
