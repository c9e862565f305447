/*
 * Checks that text takes its colours from the theme scope it ends up in, even when that differs
 * from the application's theme and the widget was built before it had a place. The first test
 * opens real surfaces in a light and a dark window and measures the contrast of the pixels drawn.
 * The second places plain labels in a scope in several orders of creation, polishing and showing,
 * and compares their palettes before and after the theme of the scope changes.
 */
#include "TestSupport.h"
#include "widgets/InputDialog.h"
#include "widgets/ListPage.h"
#include "widgets/ListPageItem.h"
#include "widgets/Navigator.h"
#include "widgets/RadioRow.h"
#include "widgets/Route.h"
#include "widgets/Sheets.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace veskar {
namespace {

// The strongest contrast between the text the widget draws (on the background it stands on)
// and that background: about the contrast of the text's own colour.
double textContrast(QWidget& text, const QColor& background)
{
    // DrawChildren without DrawWindowBackground keeps the widget from painting its own background
    // over the fill, so the text lands on the colour given. Glyph edges are blended with the
    // background and have less contrast than the strokes, which is why the maximum over the pixels
    // counts. With nothing drawn the result stays 1, the contrast of a colour with itself.
    QImage drawn(text.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(background);
    text.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    double best = 1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            best = std::max(best, contrast(drawn.pixelColor(x, y), background));
    return best;
}

// What the case opens in a navigator, and the text to measure with its background.
struct Opened {
    // Stays null when the surface does not hold the expected text; the test asserts on it before
    // measuring.
    QWidget* text = nullptr;
    QColor background;
};

struct SurfaceCase {
    const char* name;
    // Called while the navigator already has its root page but the window has not been shown, so
    // the text is created before any painting.
    std::function<Opened(Navigator& navigator, const Theme& theme)> open;
};

// Text built the way screens build it (before it has a place, then opened in a navigator of
// a window whose theme is not the application's) keeps the window's colours.
TEST(ScopedText, DialogsSheetsAndListRowsDrawTheirTextInTheColoursOfTheirWindow)
{
    ScopedTheme instant(instantRoutes());
    const SurfaceCase cases[] = {
        {"dialog title",
            [](Navigator& navigator, const Theme& theme) {
                InputDialog::show(navigator, {QStringLiteral("Mixed port"), QStringLiteral("7891"), {}, {}});
                return Opened{navigator.topRoute()->content()->findChild<QLabel*>(QStringLiteral("dialogTitle")),
                    theme.colorScheme().surfaceContainerHigh};
            }},
        {"side sheet row",
            [](Navigator& navigator, const Theme& theme) {
                auto* body = new QWidget;
                auto* rows = new QVBoxLayout(body);
                auto* rule = new RadioRow(QStringLiteral("Rule"), QStringLiteral("Rule"), QStringLiteral("Global"));
                rows->addWidget(rule);
                Sheets::showSheet(navigator.topPage()->content(), body, QStringLiteral("Mode"), {true, 180});
                return Opened{rule->titleWidget(), theme.colorScheme().surface};
            }},
        {"list page row",
            [](Navigator& navigator, const Theme& theme) {
                auto* list = new ListPage(
                    QStringLiteral("Hosts"), ListPage::Kind::pairs,
                    [](const ListPageItem& item) { return new QLabel(item.key.value_or(QString())); },
                    [](const ListPageItem& item) { return new QLabel(item.value); });
                list->setItems({{QStringLiteral("router.lan"), QStringLiteral("192.168.1.1")}});
                navigator.pushPage(list);
                // The row's widgets are made by the list itself from the callbacks, so the label
                // has to be found again by its text.
                QLabel* key = nullptr;
                for (QLabel* label : list->findChildren<QLabel*>())
                    if (label->text() == u"router.lan")
                        key = label;
                return Opened{key, theme.colorScheme().surface};
            }},
    };
    // Both brightnesses are needed: whichever one the application's theme has, the other window
    // differs from it, and text that kept the application's colours would stand out there by its
    // low contrast.
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        for (const SurfaceCase& c : cases) {
            const std::string name =
                std::string(c.name) + (brightness == Brightness::dark ? " in a dark window" : " in a light window");
            QWidget window;
            // The window gets a theme scope of its own, derived from the outer theme, before
            // anything is placed in it. The navigator is then made without a parent and enters the
            // scope when the layout adopts it.
            ThemeHost::derive(&window, [brightness](const Theme& outer) { return outer.withBrightness(brightness); });
            auto* column = new QVBoxLayout(&window);
            auto* navigator = new Navigator;
            navigator->setFixedSize(400, 500);
            // Fixes the view mode instead of leaving it to the width of 400, so that the sheet
            // case opens as a side sheet.
            navigator->setViewModeSource([] { return ViewMode::desktop; });
            navigator->setRootPage(new QLabel(QStringLiteral("page")));
            column->addWidget(navigator);
            const Theme& theme = ThemeHost::of(&window);
            // Opened before the window is first shown, as the application's first screens are.
            const Opened opened = c.open(*navigator, theme);
            window.show();
            // The surfaces have to be at rest and the pending layout and style events handled
            // before the text is rendered; otherwise it could be measured without its final size
            // or colours.
            navigator->finishTransitions();
            QCoreApplication::processEvents();
            ASSERT_NE(opened.text, nullptr) << name;
            // WCAG level AA asks for the same 4.5 for text of normal size. Text in the colour of
            // the wrong brightness falls well below it.
            EXPECT_GE(textContrast(*opened.text, opened.background), 4.5) << name;
        }
    }
}

TEST(ScopedText, StockWidgetsTakeThePaletteOfTheScopeTheyArriveInAndFollowItsChanges)
{
    struct Arrival {
        const char* name;
        bool madeInside;
        bool polishedFirst;
        bool shownFirst;  // the window was on screen before the label arrived
    };
    // The four orders differ in when the label could first settle its palette: with the scope as
    // its parent, or alone and then moved. A label polished while it is alone has already resolved
    // its colours and must do so again on arrival.
    const Arrival cases[] = {
        {"made inside", true, false, false},
        {"made apart, then placed", false, false, false},
        {"made apart and measured, then placed", false, true, false},
        {"placed in a window already shown", false, true, true},
    };
    for (const Arrival& c : cases) {
        QWidget window;
        ThemeHost* host =
            ThemeHost::derive(&window, [](const Theme& outer) { return outer.withBrightness(Brightness::dark); });
        auto* column = new QVBoxLayout(&window);
        if (c.shownFirst)
            window.show();
        auto* label = c.madeInside ? new QLabel(QStringLiteral("text"), &window) : new QLabel(QStringLiteral("text"));
        if (c.polishedFirst)
            label->ensurePolished();
        auto* own = new QLabel(QStringLiteral("own"));
        QPalette red;
        // Setting this role explicitly marks it as the label's own in the palette, and such a role
        // must survive both the arrival in the scope and the later change of theme.
        red.setColor(QPalette::WindowText, Qt::red);
        own->setPalette(red);
        column->addWidget(label);
        column->addWidget(own);
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(label->palette().color(QPalette::WindowText), host->theme().colorScheme().onSurface) << c.name;
        EXPECT_EQ(own->palette().color(QPalette::WindowText), QColor(Qt::red)) << c.name << ": its own colour stays";
        // No events are processed between this call and the checks, so the new colours have to
        // reach the labels within setTheme itself.
        host->setTheme(purpleLight());
        EXPECT_EQ(label->palette().color(QPalette::WindowText), purpleLight().colorScheme().onSurface) << c.name;
        EXPECT_EQ(own->palette().color(QPalette::WindowText), QColor(Qt::red)) << c.name;
    }
}

}  // namespace
}  // namespace veskar
