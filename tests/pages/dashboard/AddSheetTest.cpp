/*
 * Opens the dashboard's add sheet in a Navigator, saves a picture of it, and measures the cards it
 * offers. The world is built first, then the language is loaded, then the settings leave a single
 * card on the dashboard so that the others are on offer. The measuring takes two rounds: each
 * title within its own card, then each title against all add buttons in the coordinates of the
 * sheet's body.
 */
#include "DashboardWorld.h"
#include "pages/dashboard/DashboardPage.h"
#include "widgets/CommonScaffold.h"
#include "widgets/GridItem.h"
#include "widgets/IconButton.h"
#include "widgets/Navigator.h"
#include "widgets/SuperGrid.h"
#include "widgets/TestSupport.h"
#include "widgets/TooltipText.h"

#include <QDir>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// The dashboard's add sheet with every card but one to offer, in English and in Japanese,
// light and dark: each card is drawn at the size of its cell, so its title is whole or cut
// with an ellipsis in the size of its style, and no add button lies over it.

/// The catalogue of a language for one test, English afterwards.
class ScopedCatalogue {
public:
    // Loads into the one shared runtime, so the language holds for the whole process while this
    // object lives. The destructor loads English whatever was there before, so these scopes do not
    // nest.
    explicit ScopedCatalogue(const QString& language)
    {
        CatalogueRuntime::instance().load(LocaleRecord{language, std::nullopt, std::nullopt});
    }
    ~ScopedCatalogue()
    {
        CatalogueRuntime::instance().load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }
    // A copy would load English again when it is destroyed, possibly while the original is still
    // in use.
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;
};

struct SheetCase {
    const char* language;
    Brightness brightness;
};

class AddSheetTest : public ::testing::TestWithParam<SheetCase> { };

TEST_P(AddSheetTest, CardTitlesFitTheirCardsInOneSizeAndNoAddButtonCoversThem)
{
    const SheetCase c = GetParam();
    ScopedTheme scoped(Theme::make(kPurpleSeed, c.brightness).withTokens(instantRoutes().tokens()));
    DashboardWorld w;
    // After the world, which reads English.
    ScopedCatalogue catalogue(QString::fromLatin1(c.language));
    w.makeReady();
    w.f.providers->currentPageLabel.set(PageLabel::dashboard);
    // The same width as the navigator gets below, so the layout read from the store and the real
    // widget agree.
    w.f.providers->viewWidth.set(1000);
    w.f.providers->appSetting.update([](const AppSettingProps& a) -> std::optional<AppSettingProps> {
        AppSettingProps next = a;
        next.dashboardWidgets = {DashboardWidget::trafficUsage};
        return next;
    });
    // Declared after the world and the catalogue and therefore destroyed before them, so the page
    // goes while its context still exists and before the language changes back.
    Navigator navigator;
    navigator.resize(1000, 900);
    auto* page = new DashboardPage(w.context);
    navigator.setRootPage(new CommonScaffold(page, QStringLiteral("Home")));
    navigator.show();
    QCoreApplication::processEvents();
    page->grid()->setEditing(true);
    Route* sheet = page->grid()->showAddModal();
    ASSERT_NE(sheet, nullptr);
    navigator.finishTransitions();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    const QString path =
        QDir(QStringLiteral(VESKAR_DASHBOARD_SCREENSHOTS))
            .filePath(QStringLiteral("add-sheet-%1-%2.png")
                          .arg(QLatin1String(c.language),
                              c.brightness == Brightness::dark ? QStringLiteral("dark") : QStringLiteral("light")));
    EXPECT_TRUE(navigator.grab().save(path)) << path.toStdString();
    QWidget* body = sheet->content()->findChild<QWidget*>(QStringLiteral("addedItems"));
    ASSERT_NE(body, nullptr);
    const QList<IconButton*> adds = body->findChildren<IconButton*>(QStringLiteral("addCardButton"));
    const QList<QWidget*> previews = body->findChildren<QWidget*>(QStringLiteral("addableCard"));
    const QList<GridItem*> cards = page->grid()->addedItems();
    // Keeps the loops below from passing on an empty or nearly empty sheet.
    ASSERT_GE(cards.size(), 4);
    ASSERT_EQ(adds.size(), cards.size());
    for (GridItem* card : cards) {
        auto* title = card->findChild<TooltipText*>(QStringLiteral("infoLabel"));
        ASSERT_NE(title, nullptr);
        const std::string name = title->fullText().toStdString();
        const QRect inCard(title->mapTo(card, QPoint(0, 0)), title->size());
        EXPECT_TRUE(card->rect().contains(inCard)) << name << ": the title runs past its card";
        const QStringList lines = title->shownLines();
        ASSERT_FALSE(lines.isEmpty()) << name;
        // A title that fits passes by its width. One that is too long must end its last shown line
        // with an ellipsis (U+2026), since cut-off text without one would look complete.
        EXPECT_TRUE(title->naturalWidth() <= title->width() || lines.last().endsWith(QChar(0x2026)))
            << name << ": clipped instead of cut with an ellipsis";
    }
    ASSERT_EQ(previews.size(), cards.size());
    // Card and preview are paired by position, so both lists must be in the same order. The sizes
    // were matched just above, which keeps the index within both.
    for (qsizetype i = 0; i < cards.size(); ++i) {
        GridItem* card = cards[i];
        QWidget* preview = previews[i];
        // Used without a null check, because the first loop has already stopped the test if a card
        // lacks its title.
        auto* title = card->findChild<TooltipText*>(QStringLiteral("infoLabel"));
        const std::string name = title->fullText().toStdString();
        // Drawn at the size of its cell, one pixel per pixel: no card's text is scaled.
        EXPECT_EQ(card->size(), preview->size()) << name;
        const QRect inCard(title->mapTo(card, QPoint(0, 0)), title->size());
        // Carries the title's place in the card over to the preview and from there to the body.
        // This holds because card and preview are the same size: a point 10 pixels into one is 10
        // pixels into the other.
        const QRect shown(preview->mapTo(body, inCard.topLeft()), inCard.size());
        // Goes through all the buttons and not just the card's own, so a neighbour's button that
        // reaches over is caught too.
        for (IconButton* add : adds) {
            const QRect button(add->mapTo(body, QPoint(0, 0)), add->size());
            EXPECT_FALSE(button.intersects(shown)) << name << ": an add button covers the title";
        }
    }
    // Closes the sheet and ends its transition while the page and the world are still there.
    navigator.maybePop();
    navigator.finishTransitions();
}

// The brightness is part of the name because each language comes twice and GoogleTest needs names
// that differ, such as jaLight and jaDark.
INSTANTIATE_TEST_SUITE_P(Languages, AddSheetTest,
    ::testing::Values(SheetCase{"en", Brightness::light}, SheetCase{"en", Brightness::dark},
        SheetCase{"ja", Brightness::light}, SheetCase{"ja", Brightness::dark}),
    [](const auto& shown) {
        return std::string(shown.param.language) + (shown.param.brightness == Brightness::dark ? "Dark" : "Light");
    });

}  // namespace
}  // namespace veskar
