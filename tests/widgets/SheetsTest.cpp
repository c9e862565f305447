/*
 * Checks sheets, extend pages and popup menus as they behave inside a real navigator: the form
 * they take, their size and place, how they close and what comes back. A test usually opens a
 * surface from the root page, looks at the top route and its layer, closes it by click, drag or
 * call, and awaits the result. The width of the navigator selects the form, with 500 giving the
 * mobile one and 1000 the side sheet. Language and theme are shared by the whole process, so tests
 * that change them must put them back.
 */
#include "widgets/Sheets.h"
#include "TestSupport.h"
#include "l10n/AppLocalizations.h"
#include "l10n/LocaleRecord.h"
#include "support/AwaitTask.h"
#include "widgets/CommonPopupBox.h"
#include "widgets/CommonPopupMenu.h"
#include "widgets/CommonScaffold.h"
#include "widgets/IconButton.h"
#include "widgets/Navigator.h"
#include "widgets/RouteLayer.h"
#include "widgets/SheetFrame.h"
#include "widgets/ThemeHost.h"
#include "widgets/TooltipText.h"
#include "widgets/ValueAnimation.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace veskar {
namespace {

// A navigator of a given width with a root page, under instant transitions.
struct Window {
    // The width is set before anything opens because the view mode, and with it the form of a
    // sheet, follows from it.
    explicit Window(int width)
    {
        navigator.resize(width, 600);
        root = new QLabel(QStringLiteral("root"));
        navigator.setRootPage(root);
        navigator.show();
    }
    // Searches direct children only, so layers nested deeper in a page do not count. Siblings are
    // kept in stacking order, which makes the last one the topmost. Null while nothing is open
    // above the root page.
    RouteLayer* topLayer() const
    {
        const QList<RouteLayer*> layers = navigator.findChildren<RouteLayer*>(Qt::FindDirectChildrenOnly);
        return layers.isEmpty() ? nullptr : layers.last();
    }
    Navigator navigator;
    QLabel* root;
};

// One call gives two forms: in a narrow window a bottom sheet across the full width without a
// title, in a wide one a side sheet with a title and a close button, whose width comes from the
// options.
TEST(Sheets, ShowSheetTakesItsFormFromTheViewModeAndCapsItsWidth)
{
    ScopedTheme instant(instantRoutes());
    struct Case {
        const char* name;
        int windowWidth;
        std::optional<int> width;
        RouteKind kind;
        int shownWidth;
        bool titled;
    };
    const Case cases[] = {
        {"mobile: bottom sheet without title", 500, std::nullopt, RouteKind::bottomSheet, 500, false},
        {"default width 320", 1000, std::nullopt, RouteKind::sideSheet, 320, true},
        {"width 380", 1000, 380, RouteKind::sideSheet, 380, true},
    };
    for (const Case& c : cases) {
        Window w(c.windowWidth);
        Sheets::SheetOptions options;
        // A case without a width leaves the option untouched, so the default of 320 is what gets
        // tested.
        if (c.width)
            options.width = *c.width;
        auto sheet = Sheets::showSheet(w.root, new QLabel(QStringLiteral("body")), QStringLiteral("Sort"), options);
        Route* route = w.navigator.topRoute();
        ASSERT_EQ(route->kind(), c.kind) << c.name;
        RouteLayer* layer = w.topLayer();
        EXPECT_EQ(layer->contentRect().width(), c.shownWidth) << c.name;
        // QRect::right() is the last column inside the rectangle, hence the 1 taken off: 999 in a
        // window 1000 wide.
        EXPECT_EQ(layer->contentRect().right(), c.windowWidth - 1) << c.name << ": flush with the right edge";
        EXPECT_EQ(route->content()->findChild<QWidget*>(QStringLiteral("sheetTitle")) != nullptr, c.titled) << c.name;
        EXPECT_EQ(route->content()->findChild<QWidget*>(QStringLiteral("sheetCloseButton")) != nullptr, c.titled);
        // Both forms announce their barrier.
        EXPECT_EQ(layer->accessibleName(), QStringLiteral("Scrim")) << c.name;
        EXPECT_EQ(layer->accessibleDescription(), QStringLiteral("Close Bottom Sheet")) << c.name;
        // A tap on the barrier completes with nothing.
        QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(awaitTask(std::move(sheet)).has_value()) << c.name;
    }
}

TEST(Sheets, TheBarrierIsAnnouncedInTheInterfacesLanguage)
{
    // English comes last so that the tests that follow find it loaded.
    ScopedTheme instant(instantRoutes());
    const struct {
        const char* locale;
        QString label;
        QString hint;
    } cases[] = {
        {"ja", QStringLiteral("スクリム"), QStringLiteral("ボトムシートを閉じる")},
        {"zh_TW", QStringLiteral("遮罩"), QStringLiteral("關閉底部面板")},
        {"en", QStringLiteral("Scrim"), QStringLiteral("Close Bottom Sheet")},
    };
    for (const auto& c : cases) {
        AppLocalizations::load(*LocaleRecord::fromString(QString::fromLatin1(c.locale)));
        // 500 and 1000 cover the bottom sheet and the side sheet, which must announce the same
        // texts.
        for (int width : {500, 1000}) {
            Window w(width);
            auto sheet = Sheets::showSheet(w.root, new QLabel, QStringLiteral("Sort"));
            EXPECT_EQ(w.topLayer()->accessibleName(), c.label) << c.locale << " " << width;
            EXPECT_EQ(w.topLayer()->accessibleDescription(), c.hint) << c.locale << " " << width;
            // The sheet is closed and its task awaited while the window still exists, so no
            // pending task outlives the navigator it belongs to.
            w.navigator.maybePop();
            awaitTask(std::move(sheet));
        }
    }
}

// A sheet's task ends with whatever its route was closed with. Content passes a value by finding
// its route through Route::of; the close button passes none, which the caller sees as an empty
// result.
TEST(Sheets, TheCloseButtonClosesTheSideSheetAndItsResultComesBack)
{
    ScopedTheme instant(instantRoutes());
    Window w(1000);
    auto* body = new QLabel(QStringLiteral("body"));
    auto sheet = Sheets::showSheet(w.root, body, QStringLiteral("Tun"));
    Route::of(body)->close(QStringLiteral("chosen"));
    EXPECT_EQ(awaitTask(std::move(sheet)), QVariant(QStringLiteral("chosen")));
    auto again = Sheets::showSheet(w.root, new QLabel, QStringLiteral("Tun"));
    w.navigator.topRoute()->content()->findChild<QAbstractButton*>(QStringLiteral("sheetCloseButton"))->click();
    EXPECT_FALSE(awaitTask(std::move(again)).has_value());
}

TEST(Sheets, ExtendPagesByViewModeWidthBlurAndScaffoldFlag)
{
    ScopedTheme instant(instantRoutes());
    struct Case {
        const char* name;
        int windowWidth;
        Sheets::ExtendPageOptions options;
        RouteKind kind;
        int width;
        bool blur;
        bool closeButton;
        bool backButton;
    };
    // The mobile form ignores the sheet options and becomes an ordinary page. In a wide window the
    // third option swaps the close button for a back control, so in each row exactly one of the
    // two ways out is shown.
    const Case cases[] = {
        {"mobile: a full page with a back control", 500, {}, RouteKind::page, 500, false, false, true},
        {"default: 300 wide, blurred, close button", 1000, {}, RouteKind::sideSheet, 300, true, true, false},
        {"not blurred", 1000, {std::nullopt, false, false, {}}, RouteKind::sideSheet, 300, false, true, false},
        {"width 360 with a scaffold: back control, no close", 1000, {360, true, true, {}}, RouteKind::sideSheet, 360,
            true, false, true},
    };
    for (const Case& c : cases) {
        Window w(c.windowWidth);
        Route* route =
            Sheets::showExtendPage(w.root, new QLabel(QStringLiteral("orders")), QStringLiteral("Orders"), c.options);
        ASSERT_NE(route, nullptr) << c.name;
        EXPECT_EQ(route->kind(), c.kind) << c.name;
        QWidget* content = route->content();
        EXPECT_EQ(content->width(), c.width) << c.name;
        EXPECT_EQ(route->blurBehind(), c.blur) << c.name;
        // Only a modal route has a barrier, so the full page is left out. An alpha of 97 out of
        // 255 is about 38 percent black.
        if (route->isModal()) {
            EXPECT_EQ(route->barrierColor(), QColor(0, 0, 0, 97)) << c.name;
        }
        EXPECT_EQ(content->findChild<QWidget*>(QStringLiteral("sheetCloseButton")) != nullptr, c.closeButton) << c.name;
        auto* back = content->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        // A back button that exists but is hidden counts as absent. isVisibleTo asks about
        // visibility relative to the content, whatever the state of the widgets above it.
        EXPECT_EQ(back != nullptr && back->isVisibleTo(content), c.backButton) << c.name;
        route->close();
    }
}

// A page in an extend page installs its own title-bar actions (search, close all); the sheet's
// close button stays beside them and still closes the sheet, also after the page changes them.
TEST(Sheets, AnExtendPageKeepsItsCloseButtonBesideThePagesActions)
{
    ScopedTheme instant(instantRoutes());
    Window w(1000);
    auto* body = new QLabel(QStringLiteral("connections"));
    // Closing may delete the route, so it is held by a QPointer. The check at the end accepts
    // either outcome: the route is gone, or it is no longer among the navigator's routes.
    QPointer<Route> route = Sheets::showExtendPage(w.root, body, QStringLiteral("Connections"));
    ASSERT_NE(route, nullptr);
    CommonScaffold* scaffold = CommonScaffold::of(body);
    ASSERT_NE(scaffold, nullptr);
    scaffold->setCurrentPage(body);
    auto* closeAll = new IconButton(QStringLiteral("close_all"));
    closeAll->setObjectName(QStringLiteral("closeAllConnections"));
    scaffold->setPageActions({closeAll, new IconButton(QStringLiteral("more"))});
    scaffold->setOnSearch([](const QString&) {});
    // The title bar changes with the page's actions, so the close button is looked up after the
    // pending events have run, not before.
    QCoreApplication::processEvents();
    auto* close = scaffold->findChild<IconButton*>(QStringLiteral("sheetCloseButton"));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisibleTo(scaffold));
    EXPECT_TRUE(closeAll->isVisibleTo(scaffold));
    EXPECT_EQ(scaffold->shownActions().last(), close);
    // The close button is at the end of the bar, after the page's actions.
    EXPECT_GT(close->mapTo(scaffold, QPoint()).x(), closeAll->mapTo(scaffold, QPoint()).x());
    close->click();
    EXPECT_TRUE(route.isNull() || !w.navigator.routes().contains(route.data()));
}

TEST(Sheets, AnOpenSideSheetFollowsTheThemeAndLanguageOfThePageBehind)
{
    ScopedTheme instant(instantRoutes());
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    Window w(1000);
    // Makes the root page fill itself with one known colour, so the picture taken of it for the
    // barrier has a lightness that can be predicted.
    w.root->setAutoFillBackground(true);
    QPalette palette = w.root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    w.root->setPalette(palette);
    Sheets::ExtendPageOptions options;
    // Asked for the title again when the language changes. The fixed string passed along with it
    // could not follow the language.
    options.titleSource = [] {
        return appLocalizations().tools();
    };
    Route* route =
        Sheets::showExtendPage(w.root, new QLabel(QStringLiteral("tools")), QStringLiteral("Tools"), options);
    ASSERT_NE(route, nullptr);
    w.navigator.finishTransitions();
    QCoreApplication::processEvents();
    RouteLayer* layer = w.topLayer();
    ASSERT_NE(layer, nullptr);
    // The pixel at x = 20 is far from the sheet, which covers the right side. The limits of 150
    // for light and 100 for dark leave a gap, so blurring or tinting may shift the exact value
    // without upsetting the test.
    EXPECT_GT(layer->behind().pixelColor(20, 300).lightness(), 150);

    // The page beneath turns dark with the theme: the blurred picture behind the barrier follows.
    palette.setColor(QPalette::Window, Qt::black);
    w.root->setPalette(palette);
    // The new theme takes over the tokens of the instant one; without them the transitions would
    // no longer be instant for the rest of the test.
    ThemeHost::application().setTheme(Theme::make(0xFF03A9F4, Brightness::dark).withTokens(instantRoutes().tokens()));
    QCoreApplication::processEvents();
    EXPECT_LT(layer->behind().pixelColor(20, 300).lightness(), 100);

    // The language changes while the sheet is open: its title follows.
    auto* scaffold = qobject_cast<CommonScaffold*>(route->content());
    ASSERT_NE(scaffold, nullptr);
    AppLocalizations::load(LocaleRecord{QStringLiteral("ja"), std::nullopt, std::nullopt});
    // The event is sent by hand, in the place of the one Qt sends to widgets when a translator is
    // installed. Loading the texts comes first, since the handler reads them.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(scaffold, &change);
    EXPECT_EQ(scaffold->title(), appLocalizations().tools());
    // Makes sure that the title really changed: the comparison above would also pass if both
    // languages had the same word.
    EXPECT_NE(scaffold->title(), QStringLiteral("Tools"));
    AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    route->close();
}

TEST(Sheets, NothingOpensWithoutANavigator)
{
    // A widget with no navigator above it. showSheet must still complete, with an empty result, or
    // a caller awaiting it would wait forever; showExtendPage returns null, so its callers have to
    // check.
    QLabel loose;
    EXPECT_FALSE(awaitTask(Sheets::showSheet(&loose, new QLabel, QStringLiteral("x"))).has_value());
    EXPECT_EQ(Sheets::showExtendPage(&loose, new QLabel, QStringLiteral("x")), nullptr);
}

// Runs a popup from opening to choice. The action notes how many routes are open at the moment it
// runs, which shows the order: 1 means that just the root page is left and the popup is already
// closed.
TEST(Popups, AnEntryClosesThePopupThenRunsItsAction)
{
    ScopedTheme instant(instantRoutes());
    Window w(800);
    // The holder covers the whole page and has no layout, so the box stays exactly where
    // setGeometry puts it and the anchor can be compared with fixed numbers.
    auto* holder = new QWidget(w.root);
    holder->setGeometry(0, 0, 800, 600);
    QStringList ran;
    QStringList openWhenRun;
    Navigator* navigator = &w.navigator;
    auto* box = new CommonPopupBox(
        new IconButton(QStringLiteral("more")),
        [&] {
            return new CommonPopupMenu({
                {18, QStringLiteral("Edit"),
                    [&] {
                        ran.append(QStringLiteral("edit"));
                        openWhenRun.append(QString::number(navigator->routes().size()));
                    },
                    QStringLiteral("tune")},
                {18, QStringLiteral("Delete"), [&] { ran.append(QStringLiteral("delete")); }, {}, ActionType::danger},
            });
        },
        holder);
    box->setGeometry(30, 500, 40, 40);
    holder->show();
    // Opens the popup and returns its route, anchored at the top left corner of the box. The menu
    // comes from the builder function, which lets the second opening further down start with a
    // fresh one.
    Route* popup = box->pop();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->anchor(), QPointF(30, 500));
    auto* menu = qobject_cast<CommonPopupMenu*>(popup->content());
    ASSERT_NE(menu, nullptr);
    // Near the left edge it opens at 0; near the bottom it rises to keep 16 free below.
    EXPECT_EQ(menu->geometry().left(), 0);
    // QRect::bottom() is the last row inside the rectangle: 600 high with 16 kept free gives 583.
    EXPECT_EQ(menu->geometry().bottom(), 600 - 16 - 1);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->entryRect(0).center());
    EXPECT_EQ(ran, QStringList{QStringLiteral("edit")});
    EXPECT_EQ(openWhenRun, QStringList{QStringLiteral("1")}) << "the popup was closed before the action ran";
    EXPECT_FALSE(popup->isOpen());

    // A tap outside the menu closes it without running anything.
    Route* second = box->pop();
    // The menu opened at the left edge, so (700, 50) hits the barrier. The list of actions run
    // still holds the one entry from before.
    QTest::mouseClick(w.topLayer(), Qt::LeftButton, {}, QPoint(700, 50));
    EXPECT_FALSE(second->isOpen());
    EXPECT_EQ(ran.size(), 1);
}

}  // namespace
}  // namespace veskar

namespace veskar {
namespace {

// Runs without the instant theme, because it needs an entrance that is still under way. The
// animation is set to its middle and then to its end, and the painted area of the menu is compared
// between the two.
TEST(Popups, AnOpeningMenuGrowsFromItsTopRightCornerAsItFadesIn)
{
    Window w(800);
    auto* box = new CommonPopupBox(
        new IconButton(QStringLiteral("more")),
        [] {
            return new CommonPopupMenu({{18, QStringLiteral("Edit"), [] {}, QStringLiteral("tune")}});
        },
        w.root);
    box->setGeometry(400, 100, 40, 40);
    box->show();
    Route* popup = box->pop();
    ASSERT_NE(popup, nullptr);
    ValueAnimation* entrance = nullptr;
    // The animation is not reachable through the route, so the one that is running right after the
    // popup opened is taken to be its entrance.
    for (ValueAnimation* a : w.navigator.findChildren<ValueAnimation*>())
        if (a->isRunning())
            entrance = a;
    ASSERT_NE(entrance, nullptr);
    // Returns the box that is actually painted and the geometry of the menu. Both are needed: the
    // growth shows in the pixels, while the box is relative to the cropped area and has to be
    // moved by the geometry before positions can be compared.
    const auto drawn = [&] {
        QCoreApplication::processEvents();  // the menu has its size
        const QRect place = popup->content()->geometry();
        return std::pair(paintedBox(picture(*w.topLayer(), false).copy(place), Qt::black), place);
    };
    entrance->setProgress(0.5);
    const auto [growing, place] = drawn();
    entrance->jumpToEnd();
    const auto [full, fullPlace] = drawn();
    EXPECT_LT(growing.width(), full.width() * 0.95);
    EXPECT_NEAR(place.left() + growing.right(), fullPlace.left() + full.right(), 1) << "the right edge stays";
    // The distance from the final top edge is 10 * (1 - eased progress): 10 at the start and 0 at
    // the end. It is subtracted because y grows downwards. The tolerance of 1 allows for rounding
    // to whole pixels.
    EXPECT_NEAR(place.top() + growing.top(),
        fullPlace.top() + full.top() - 10 * (1 - Easing::value(Easing::easeIn, 0.5)), 1)
        << "the top edge rises into place";
}

}  // namespace
}  // namespace veskar

namespace veskar {
namespace {

// A pull of less than half the sheet's height must leave it open and in its old place; a longer
// one closes it as a dismissal, with an empty result.
TEST(Sheets, ABottomSheetFollowsADragDownAndClosesWhenLetGoPastHalfItsHeight)
{
    ScopedTheme instant(instantRoutes());
    struct Case {
        const char* name;
        double share;  // of the sheet's height dragged down
        bool closes;
    };
    // The shares lie on either side of one half: a sheet 250 high would be pulled 75 or 175
    // pixels, with the turning point at 125.
    for (const Case& c : {Case{"a short pull springs back", 0.3, false}, Case{"a long pull closes", 0.7, true}}) {
        Window w(500);
        auto* body = new QLabel(QStringLiteral("body"));
        body->setFixedHeight(200);
        auto sheet = Sheets::showSheet(w.root, body, QStringLiteral("Sort"));
        Route* route = w.navigator.topRoute();
        ASSERT_EQ(route->kind(), RouteKind::bottomSheet);
        QWidget* frame = route->content();
        const QRect rest = frame->geometry();
        const int pull = static_cast<int>(rest.height() * c.share);
        // The drag starts in the middle of the sheet's top strip, 10 pixels below its edge, and
        // not on the body.
        const QPoint handle(rest.width() / 2, 10);
        QTest::mousePress(frame, Qt::LeftButton, {}, handle);
        // Built by hand so that the left button is reported as held: a move has no button of its
        // own, and the sheet could not otherwise tell a drag from mere hovering. The global
        // position is worked out before the event is sent, while the frame is still at rest.
        QMouseEvent move(QEvent::MouseMove, QPointF(handle + QPoint(0, pull)),
            frame->mapToGlobal(QPointF(handle + QPoint(0, pull))), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(frame, &move);
        EXPECT_EQ(frame->y(), rest.y() + pull) << c.name << ": follows the pointer";
        QTest::mouseRelease(frame, Qt::LeftButton, {}, handle + QPoint(0, pull));
        EXPECT_EQ(route->isOpen(), !c.closes) << c.name;
        if (c.closes) {
            EXPECT_FALSE(awaitTask(std::move(sheet)).has_value()) << c.name;
            continue;
        }
        EXPECT_EQ(frame->geometry(), rest) << c.name << ": back in its place";
        // The sheet that sprang back is still open, so it is closed here and its task awaited
        // before the window goes away.
        route->close();
        awaitTask(std::move(sheet));
    }
}

}  // namespace
}  // namespace veskar

namespace veskar {
namespace {

// The interface in one language, and English back afterwards.
class ScopedLanguage {
public:
    // Sets the texts and the layout direction together, as both belong to the language: Persian
    // also turns the interface right to left.
    explicit ScopedLanguage(const char* code)
    {
        const LocaleRecord locale{QString::fromLatin1(code), std::nullopt, std::nullopt};
        AppLocalizations::load(locale);
        QGuiApplication::setLayoutDirection(QLocale(locale.toString()).textDirection());
    }
    // Goes back to fixed values, English and left to right, not to what was set before. Nesting
    // two of these would therefore leave English in force once the inner one ends.
    ~ScopedLanguage()
    {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        AppLocalizations::load(LocaleRecord{QStringLiteral("en"), std::nullopt, std::nullopt});
    }
    // A copy would run the destructor a second time and reset the language while the original is
    // still in use.
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;
};

// The title of an extend page once the sheet has placed it (the bar is built anew as the
// scaffold settles, so it is looked up each time).
TooltipText* settledTitle(Route* route)
{
    const auto title = [route] {
        return route->content()->findChild<TooltipText*>(QStringLiteral("scaffoldTitle"));
    };
    // A title wider than half the content is taken as the sign that the layout is done. The wait
    // gives up after a time and only records a failure, so the result may be null and callers have
    // to check it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return title() && title()->width() > route->content()->width() / 2; }));
    return title();
}

const char* const kLanguages[] = {"en", "ru", "vi", "fa", "ja", "ko", "zh_CN", "zh_TW"};

// The width of a menu must follow from its texts in whatever language is loaded, including the
// right-to-left one. A label shown exactly as given was not shortened.
TEST(Popups, AMenuIsAsWideAsItsWidestEntryInEveryLanguage)
{
    ScopedTheme instant(instantRoutes());
    for (const char* language : kLanguages) {
        ScopedLanguage scoped(language);
        // Taken after the language has been loaded, so the menu and the expected labels below come
        // from the same texts.
        const AppLocalizations& texts = appLocalizations();
        Window w(800);
        auto* holder = new QWidget(w.root);
        holder->setGeometry(0, 0, 800, 600);
        // The entries of a profile's menu, as long as the catalogues make them.
        auto* box = new CommonPopupBox(
            new IconButton(QStringLiteral("more")),
            [&] {
                // The entries have no actions because nothing is clicked; only their labels
                // matter. The last one also lacks the icon name the others have, so both kinds of
                // row are measured.
                return new CommonPopupMenu({
                    {18, texts.edit(), {}, QStringLiteral("profile-edit")},
                    {18, texts.sync(), {}, QStringLiteral("profile-sync")},
                    {18, texts.exportFile(), {}, QStringLiteral("file-copy")},
                    {20, texts.delete_(), {}, QStringLiteral("delete"), ActionType::danger},
                    {18, texts.hotkeyManagement(), {}, {}},
                });
            },
            holder);
        box->setGeometry(400, 100, 40, 40);
        holder->show();
        Route* popup = box->pop();
        ASSERT_NE(popup, nullptr) << language;
        auto* menu = qobject_cast<CommonPopupMenu*>(popup->content());
        ASSERT_NE(menu, nullptr) << language;
        const QStringList labels{texts.edit(), texts.sync(), texts.exportFile(), texts.delete_(),
            texts.hotkeyManagement()};
        for (int i = 0; i < labels.size(); ++i) {
            EXPECT_EQ(menu->shownLabel(i), labels[i]) << language;
        }
        popup->close();
    }
}

// A sub-page's title in the default extend page takes the room the bar has beside its close
// button; one too wide for a line there takes two lines of a smaller style, and is cut only
// when it is wider than that.
TEST(Sheets, AnExtendPageTitleIsShownWholeWhenItFitsBesideTheCloseButton)
{
    ScopedTheme instant(instantRoutes());
    // Whole means three things at once: there is at least one line, the last line does not end in
    // an ellipsis (U+2026), and no tooltip is offered to make up for a cut.
    const auto whole = [](const TooltipText& shown) {
        const QStringList lines = shown.shownLines();
        return !lines.isEmpty() && !lines.last().endsWith(QChar(0x2026)) && !shown.showsTooltip();
    };
    for (const char* language : kLanguages) {
        ScopedLanguage scoped(language);
        for (const QString& title : {appLocalizations().hotkeyManagement(), appLocalizations().backupAndRecovery()}) {
            Window w(1000);
            Route* route = Sheets::showExtendPage(w.root, new QLabel(QStringLiteral("keys")), title);
            ASSERT_NE(route, nullptr) << language;
            TooltipText* shown = settledTitle(route);
            ASSERT_NE(shown, nullptr) << language;
            EXPECT_TRUE(whole(*shown)) << language << " " << title.toStdString() << " "
                                       << shown->shownLines().join(u'|').toStdString();
            // Spaces are removed on both sides because breaking a line drops the space at the
            // break: "Hotkey Management" on two lines joins to "HotkeyManagement". Comparing the
            // rest shows that no letter was lost.
            EXPECT_EQ(shown->shownLines().join(QString()).remove(u' '), QString(title).remove(u' '))
                << language << " " << title.toStdString();
            route->close();
        }
    }
    // A title wider than two lines of the bar is still cut, and shows whole in its tooltip.
    Window w(1000);
    // By now the loop's ScopedLanguage has put English back, so this part runs with the default
    // texts.
    const QString longTitle = QStringLiteral(
        "Hotkey Management of every window, every tray menu, every dialog and every sheet of the application");
    Route* route = Sheets::showExtendPage(w.root, new QLabel(QStringLiteral("keys")), longTitle);
    TooltipText* shown = settledTitle(route);
    ASSERT_NE(shown, nullptr);
    // Asserted before the last line is read: a cut title must use both lines, not give up after
    // the first.
    ASSERT_EQ(shown->shownLines().size(), 2);
    EXPECT_TRUE(shown->shownLines().last().endsWith(QChar(0x2026)));
    EXPECT_TRUE(shown->showsTooltip());
}

}  // namespace
}  // namespace veskar
