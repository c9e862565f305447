#include "app/Application.h"
#include "app/HomePages.h"
#include "app/RouteNames.h"
#include "control/AppController.h"
#include "control/StateProviders.h"
#include "control/StateSelectors.h"
#include "fakes/FakeSecretStore.h"
#include "l10n/AppLocalizations.h"
#include "pages/auth/LoginPage.h"
#include "pages/home/HomePage.h"
#include "pages/home/HomePageView.h"
#include "pages/home/Navigation.h"
#include "pages/plans/PlanDetailPage.h"
#include "pages/settings/core/CoreSettingsPage.h"
#include "pages/tools/ToolsPage.h"
#include "support/AccessibleTree.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "support/StandinCore.h"
#include "widgets/ListItem.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"
#include "widgets/OpenRow.h"
#include "widgets/Route.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// Reads one language's catalogue from the application's resources. One that can't be opened or
// parsed gives an empty object, which leaves `englishOnly` with no texts; `signIn` refuses to go
// on in that case.
QJsonObject catalogue(const QString& name)
{
    QFile file(QStringLiteral(":/l10n/catalogues/") + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every text of the panel's seed (plan and node names): what the panel says is shown as it is,
// whatever the language, even where it reads like a catalogue text ("Standard").
void collectStrings(const QJsonValue& value, QSet<QString>& into)
{
    // Trimmed because the catalogue texts and the pieces of a control's name are trimmed too; the
    // sets are compared by exact, case-sensitive equality.
    if (value.isString()) {
        into.insert(value.toString().trimmed());
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray()) {
            collectStrings(item, into);
        }
    } else if (value.isObject()) {
        // Iterating a QJsonObject this way visits its values, not its keys, so field names of the
        // seed do not count as panel texts.
        for (const QJsonValue& item : value.toObject()) {
            collectStrings(item, into);
        }
    }
}

// The English texts of the catalogue that Persian says otherwise, less the panel's own: a name
// that is one of them after the switch to Persian stayed in English.
QSet<QString> englishOnly()
{
    const QJsonObject english = catalogue(QStringLiteral("en"));
    const QJsonObject persian = catalogue(QStringLiteral("fa"));
    QSet<QString> texts;
    for (auto it = english.begin(); it != english.end(); ++it) {
        const QString text = it.value().toString().trimmed();
        // A text counts only if the key exists in both catalogues and the two translations differ.
        // One that reads the same in both, such as an abbreviation left untranslated, would
        // otherwise be reported on a correct Persian screen. A key absent from the Persian
        // catalogue is passed over as well.
        if (!text.isEmpty() && persian.contains(it.key()) && persian.value(it.key()).toString().trimmed() != text) {
            texts.insert(text);
        }
    }
    QSet<QString> panel;
    QFile seed(QStringLiteral(VESKAR_DEV_PANEL_SEED));
    if (seed.open(QIODevice::ReadOnly)) {
        collectStrings(QJsonDocument::fromJson(seed.readAll()).object(), panel);
    }
    // Subtracted last, after the whole catalogue is read, so a panel text is dropped whichever key
    // brought it in. If the seed can't be opened, `panel` is empty and nothing is taken away.
    texts.subtract(panel);
    return texts;
}

// The controls whose name, whole or one of its parts ("TUN, Options"), is an English text.
QStringList namedInEnglish(const QList<test::AccessibleNode>& nodes, const QSet<QString>& english)
{
    // Splits at the Latin and the Arabic comma, the colon, the vertical bar and the line break,
    // since a name in Persian may be joined with either kind of comma.
    static const QRegularExpression parts(QStringLiteral("[,:،|\\n]"));
    QStringList found;
    for (const test::AccessibleNode& node : nodes) {
        if (!node.control) {
            continue;
        }
        QStringList pieces = node.name.split(parts);
        // The whole name is tried as well as its pieces, because a catalogue text may itself
        // contain a separator and would then match no single piece. "TUN, Options" is tried as
        // "TUN, Options", "TUN" and " Options"; the last is trimmed and matches if "Options" is in
        // the set.
        pieces.prepend(node.name);
        for (const QString& piece : std::as_const(pieces)) {
            if (english.contains(piece.trimmed())) {
                // Reports where the control is with its full name, then stops at the first match,
                // so a control with several English pieces is listed once.
                found << node.where + QStringLiteral(": \"") + node.name + QLatin1Char('"');
                break;
            }
        }
    }
    return found;
}

// Switches the language through the application's settings, as a stored preference would, and
// leaves the other settings as they are. Widgets already open get the change through the event
// loop, so names must not be read until the events have run.
void chooseLanguage(Application& app, const QString& locale)
{
    app.providers().appSetting.update([locale](AppSettingProps props) {
        props.locale = locale;
        return std::optional(props);
    });
    // Several passes let work queued by the handlers of the change run too, before any transition
    // it started is brought to its end.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
    }
    if (Navigator* navigator = app.window()->findChild<Navigator*>()) {
        navigator->finishTransitions();
    }
}

// Brings the window to rest before the tree is read or the next input is sent. Every opener and
// check leans on this, so shortening it affects all the tests.
void settle(Application& app)
{
    // The condition is never true, so this is a plain pause for the whole limit with events still
    // being handled; its false result is expected and ignored.
    waitUntil([] { return false; }, 300);
    if (Navigator* navigator = app.window()->findChild<Navigator*>()) {
        navigator->finishTransitions();
    }
    // One more pass for what finishing the transitions has posted.
    QCoreApplication::processEvents();
}

// A screen and how the application opens it; false when it did not open.
struct Screen {
    // Only used in the failure messages, to tell which screen was open.
    QString name;
    // Called once for each language, and stored beyond the scope that made it, so it must capture
    // loop variables by value.
    std::function<bool()> open;
};

// Owns everything a test needs: a temporary directory, the panel process, the application and the
// tasks in flight. googletest makes a new fixture for each test, so settings, routes and sign-in
// state held here are not carried from one test to the next.
class AccessibleNamesReachTest : public testing::Test {
protected:
    // `dir` and `secrets` are not listed but are already built here: members are initialised in
    // the order of their declaration, and the options for `app` need the directory, the secret
    // store and the panel.
    AccessibleNamesReachTest()
        : panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {}),
          app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets))
    { }

    // What is open now has a name for every shown control; in Persian, none of them is left in
    // English.
    void expectNamed(const QString& screen, bool persian)
    {
        // Settled first, so that the tree holds the finished screen rather than one halfway
        // through a transition. The checks below are EXPECTs: a failing screen is reported and the
        // remaining ones are still visited.
        settle(app);
        const QList<test::AccessibleNode> nodes = test::accessibleTree();
        const QStringList nameless = test::namelessControls(nodes);
        const char* language = persian ? "Persian" : "English";
        EXPECT_TRUE(nameless.isEmpty()) << screen.toStdString() << ": controls without a name in " << language
                                        << ":\n  " << nameless.join(QStringLiteral("\n  ")).toStdString();
        // English names are right in an English window, so the second check applies to Persian
        // alone.
        if (!persian) {
            return;
        }
        const QStringList english = namedInEnglish(nodes, englishTexts);
        EXPECT_TRUE(english.isEmpty()) << screen.toStdString() << ": names left in English in Persian:\n  "
                                       << english.join(QStringLiteral("\n  ")).toStdString();
    }

    // Opens the screen in English, then again after a switch to Persian, and checks it each time.
    void expectNamedInBoth(const Screen& screen)
    {
        for (const bool persian : {false, true}) {
            // The language is set before the screen opens, so this covers texts chosen while the
            // screen is built. Names that must follow a change on an open screen are checked
            // separately, on sign-in and on home.
            chooseLanguage(app, persian ? QStringLiteral("fa") : QStringLiteral("en"));
            const bool opened = screen.open();
            EXPECT_TRUE(opened) << screen.name.toStdString() << " did not open";
            if (opened) {
                expectNamed(screen.name, persian);
            }
            // Also done when opening failed: an opener of several steps may have pushed a route
            // before the step that failed, and the next round must start from the first route.
            closeAll();
        }
        chooseLanguage(app, QStringLiteral("en"));
    }

    // Pops whatever was opened, however many routes deep, and waits until the window is at rest
    // again.
    void closeAll()
    {
        NamedRoutes::popToFirst(app.window()->findChild<Navigator*>());
        settle(app);
    }

    // The position of the page among the entries home shows at this moment, which is the number
    // `toPage` is given in `showPage`. It is not a position in `Navigation::getItems`, which can
    // hold pages without an entry. Callers test the optional itself, so position 0 counts as
    // found.
    std::optional<int> shownIndex(PageLabel label)
    {
        const QList<NavigationItem> shown = app.selectors().homeState.value().navigationItems;
        for (int i = 0; i < shown.size(); ++i) {
            if (shown.at(i).label == label) {
                return i;
            }
        }
        return std::nullopt;
    }

    // Goes to a page by its navigation entry. A page without an entry gives false at once, with no
    // navigation; otherwise it waits for the page view to have a current page and settles whether
    // or not one came.
    bool showPage(PageLabel label)
    {
        const std::optional<int> index = shownIndex(label);
        if (!index) {
            return false;
        }
        app.controller().toPage(*index);
        const bool shown = waitUntil([&] { return app.homePage()->pageView()->currentPage() != nullptr; }, 10000);
        settle(app);
        return shown;
    }

    // Presses the shown widget of that name, as a user's click does.
    bool clicks(const QString& name)
    {
        // Looked up anew at each call, because the widget may belong to a page that was rebuilt
        // since the last one. A name that is not found gives false, which an opener passes on as
        // "did not open".
        auto* widget = test::shownChild<QWidget>(app.window(), name, 20000);
        if (!widget) {
            return false;
        }
        QTest::mouseClick(widget, Qt::LeftButton);
        settle(app);
        return true;
    }

    // Signs in and waits for home's Start button, so a true result means the openers can begin.
    // `settings` lets a test change the application's settings for the sign-in; empty by default.
    bool signIn(std::function<void(AppSettingProps&)> settings = {})
    {
        if (!panel.isReady() ||
            !test::startsAndSignsInInEnglish(app, panel, starting, QSize(1100, 720), std::move(settings))) {
            return false;
        }
        englishTexts = englishOnly();
        // The minimum size keeps the Persian check from passing for nothing: with an empty or
        // nearly empty set no name could ever be found in English. The Start button is waited for
        // only once that holds.
        return englishTexts.size() > 100 &&
            test::shownChild<QWidget>(app.window(), QStringLiteral("startButton"), 60000);
    }

    void expectEachNamed(const std::vector<Screen>& screens)
    {
        for (const Screen& screen : screens) {
            expectNamedInBoth(screen);
        }
    }

    // Declared first and so destroyed last, after the application and the panel process that work
    // with it are gone.
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel;
    Application app;
    // This task and the next are declared after `app`, so they are destroyed before it. They are
    // members because both outlive the function that starts them.
    std::optional<QCoro::Task<void>> starting;
    std::optional<QCoro::Task<std::optional<QVariant>>> profilesShowing;
    QSet<QString> englishTexts;
};

// The signed-out screens: sign-in, with its fields tied to their captions, the eye and the
// corner menus, and the two forms its links open.
TEST_F(AccessibleNamesReachTest, SignedOutScreensNameEveryControl)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    // The spy is made before the start so that it is connected in time. Its `wait` counts only
    // emissions that arrive while it waits, so this relies on `started` coming from the event loop
    // and not from within `start()`.
    QSignalSpy started(&app, &Application::started);
    starting.emplace(app.start());
    ASSERT_TRUE(started.wait(30000));
    app.window()->resize(1100, 720);
    ASSERT_TRUE(test::reachesSignIn(app));
    englishTexts = englishOnly();
    chooseLanguage(app, QStringLiteral("en"));
    ASSERT_NE(test::shownChild<LoginPage>(app.window()), nullptr);

    // The sign-in page stays while the language changes from its corner menu: its names follow.
    expectNamed(QStringLiteral("sign-in"), false);
    chooseLanguage(app, QStringLiteral("fa"));
    expectNamed(QStringLiteral("sign-in"), true);
    chooseLanguage(app, QStringLiteral("en"));
    // The fields are named by the captions above them.
    const QList<test::AccessibleNode> nodes = test::accessibleTree();
    // Looks in the tree read just above, after the return to English, so the names can be compared
    // with the current localizations. The fallback text matches no caption, which makes a missing
    // field fail with a readable message.
    const auto nameOf = [&nodes](const QString& objectName) {
        for (const test::AccessibleNode& node : nodes) {
            if (node.object && node.object->objectName() == objectName) {
                return node.name;
            }
        }
        return QStringLiteral("(not found)");
    };
    EXPECT_EQ(nameOf(QStringLiteral("emailEdit")), appLocalizations().email());
    EXPECT_EQ(nameOf(QStringLiteral("passwordEdit")), appLocalizations().password());

    // The theme colour dialog, from the theme button's menu by keys.
    for (const bool persian : {false, true}) {
        chooseLanguage(app, persian ? QStringLiteral("fa") : QStringLiteral("en"));
        auto* themeButton = test::shownChild<QWidget>(app.window(), QStringLiteral("themeButton"));
        ASSERT_NE(themeButton, nullptr);
        QTest::keyClick(themeButton, Qt::Key_Space);
        QMenu* menu = nullptr;
        // The condition also stores the popup in `menu`. The cast gives null for a popup of
        // another kind, so the wait goes on until a visible QMenu is the active one.
        ASSERT_TRUE(waitUntil([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu && menu->isVisible();
        }));
        expectNamed(QStringLiteral("theme menu"), persian);
        auto* entry = menu->findChild<QAction*>(QStringLiteral("themeColor"));
        ASSERT_NE(entry, nullptr);
        // Moves down until the wanted entry is active. The number of actions bounds the loop: with
        // 5 actions it presses Down at most 5 times, so an entry that can't be reached ends in the
        // failed dialog lookup below and not in an endless loop.
        for (int i = 0; i < menu->actions().size() && menu->activeAction() != entry; ++i) {
            QTest::keyClick(menu, Qt::Key_Down);
        }
        QTest::keyClick(menu, Qt::Key_Return);
        auto* dialog = test::shownChild<QWidget>(app.window(), QStringLiteral("themeColorDialog"));
        ASSERT_NE(dialog, nullptr);
        expectNamed(QStringLiteral("theme colour dialog"), persian);
        auto* cancel = test::shownChild<QAbstractButton>(dialog, QStringLiteral("cancelButton"));
        ASSERT_NE(cancel, nullptr);
        // Closed by Cancel so that no colour is chosen and the next language starts from the
        // sign-in page.
        cancel->click();
        settle(app);
    }
    chooseLanguage(app, QStringLiteral("en"));

    for (const char* link : {"registerLink", "forgotLink"}) {
        for (const bool persian : {false, true}) {
            chooseLanguage(app, persian ? QStringLiteral("fa") : QStringLiteral("en"));
            // The page and its link are found again in each round, since each round leaves the
            // page and comes back; a pointer kept from before might no longer be valid.
            auto* login = test::shownChild<LoginPage>(app.window());
            ASSERT_NE(login, nullptr);
            auto* button = login->findChild<QAbstractButton*>(QString::fromLatin1(link));
            ASSERT_NE(button, nullptr) << link;
            button->click();
            settle(app);
            expectNamed(QString::fromLatin1(link), persian);
            auto* back = test::shownChild<QAbstractButton>(app.window(), QStringLiteral("backButton"));
            ASSERT_NE(back, nullptr) << link;
            back->click();
            settle(app);
        }
    }
    chooseLanguage(app, QStringLiteral("en"));
}

// Home and what it opens: the node selection, the network sheets, the cards to add and the
// notices.
TEST_F(AccessibleNamesReachTest, HomeAndItsSheetsNameEveryControl)
{
    ASSERT_TRUE(signIn());
    // What the controls the user meets first are called: what the Start button does, the node
    // card's caption and node, the switches by their cards.
    const QList<test::AccessibleNode> home = test::accessibleTree();
    // Searches the tree as read right after sign-in, in English; `home` is not refreshed by later
    // changes of the window.
    const auto named = [&home](const QString& objectName) {
        for (const test::AccessibleNode& node : home) {
            if (node.object && node.object->objectName() == objectName) {
                return node.name;
            }
        }
        return QStringLiteral("(not found)");
    };
    EXPECT_EQ(named(QStringLiteral("startButton")), appLocalizations().openConnect());
    auto* mainLine = test::shownChild<QWidget>(app.window(), QStringLiteral("proxySelectorMainLine"));
    ASSERT_NE(mainLine, nullptr);
    const QString node = QAccessible::queryAccessibleInterface(mainLine)->text(QAccessible::Name);
    // Checked before the comparison below because every string contains the empty one: without
    // this, a node line with no name would let the card pass.
    EXPECT_FALSE(node.isEmpty());
    EXPECT_TRUE(named(QStringLiteral("proxySelectorCard")).contains(node))
        << named(QStringLiteral("proxySelectorCard")).toStdString();
    EXPECT_EQ(named(QStringLiteral("mode_rule")), appLocalizations().lookupKey(QStringLiteral("rule")));
    EXPECT_EQ(named(QStringLiteral("mode_global")), appLocalizations().lookupKey(QStringLiteral("global")));
    EXPECT_EQ(named(QStringLiteral("tunCard")), QStringLiteral("TUN"));
    EXPECT_EQ(named(QStringLiteral("minimizeButton")), appLocalizations().minimizeWindow());
    // Home stays while the language changes: its names follow.
    expectNamed(QStringLiteral("home"), false);
    chooseLanguage(app, QStringLiteral("fa"));
    expectNamed(QStringLiteral("home"), true);
    chooseLanguage(app, QStringLiteral("en"));
    expectEachNamed({
        {QStringLiteral("node selection"),
            [&] {
                return clicks(QStringLiteral("proxySelectorCard"));
            }},
        {QStringLiteral("TUN"),
            [&] {
                return clicks(QStringLiteral("tunCard"));
            }},
        {QStringLiteral("AllowLan"),
            [&] {
                return clicks(QStringLiteral("lanProxyCard"));
            }},
        {QStringLiteral("notice center"),
            [&] {
                return clicks(QStringLiteral("noticeCenterAction"));
            }},
    });
    // Editing: the cards' delete buttons, and once one is gone the sheet of cards to add it back.
    for (const bool persian : {false, true}) {
        // Each round enters editing, deletes one card and opens the sheet, which is there to add
        // it back. Nothing in the loop adds the card again, so the Persian round deletes from what
        // the English one left.
        chooseLanguage(app, persian ? QStringLiteral("fa") : QStringLiteral("en"));
        ASSERT_TRUE(clicks(QStringLiteral("editLayoutAction")));
        expectNamed(QStringLiteral("home while editing"), persian);
        ASSERT_TRUE(clicks(QStringLiteral("deleteCardButton")));
        ASSERT_TRUE(clicks(QStringLiteral("addWidgetAction")));
        expectNamed(QStringLiteral("cards to add"), persian);
        closeAll();
        // The edit action is clicked a second time to leave editing, so that the click at the top
        // of the next round enters it again.
        ASSERT_TRUE(clicks(QStringLiteral("editLayoutAction")));
    }
    chooseLanguage(app, QStringLiteral("en"));
}

// Every page of the navigation, those it registers without an entry, every named route, and the
// tools with their rows' pages.
TEST_F(AccessibleNamesReachTest, EveryPageRouteAndToolNamesEveryControl)
{
    ASSERT_TRUE(signIn());
    std::vector<Screen> screens;
    for (const NavigationItem& item : app.navigation().getItems(true)) {
        const PageLabel label = item.label;
        const QString name = QStringLiteral("page ") + Navigation::labelText(label);
        // Decides only how the page will be opened: through its entry if home shows one, or else
        // pushed as a route of its own. `showPage` looks the position up again when the screen is
        // opened.
        if (shownIndex(label)) {
            screens.push_back({name, [this, label] {
                                   return showPage(label);
                               }});
        } else {
            // The fragment is copied into the closure, because the item belongs to a list that is
            // gone by the time the opener runs.
            screens.push_back({name, [this, fragment = item.fragment] {
                                   Navigator* navigator = app.window()->findChild<Navigator*>();
                                   // Remembered before the push, since the sign of success is that
                                   // another route is on top afterwards. The push's task is kept
                                   // in a local for as long as the wait lasts.
                                   Route* before = navigator->topRoute();
                                   auto showing = navigator->pushPage((*fragment)(nullptr));
                                   return waitUntil([&] { return navigator->topRoute() != before; }, 10000);
                               }});
        }
    }
    for (const QString& name : RouteNames::all()) {
        if (name == RouteNames::home.name || name == RouteNames::plans.name) {
            continue;
        }
        screens.push_back(
            {QStringLiteral("route ") + name, [this, name] {
                 // Stays an invalid QVariant for the routes without a branch below. The others get
                 // a value of a definite type, as a QVariant keeps the type it is given: the two
                 // detail routes a `qint64`, not an `int`.
                 QVariant argument;
                 if (name == RouteNames::ticketDetail.name || name == RouteNames::planDetail.name) {
                     argument = qint64(1);
                 } else if (name == RouteNames::notice.name) {
                     argument = QVariant::fromValue(RouteNotice{std::nullopt, QStringLiteral("Maintenance tonight")});
                 } else if (name == RouteNames::editor.name) {
                     argument = QVariant::fromValue(EditorRequest{});
                 } else if (name == RouteNames::payment.name) {
                     argument =
                         QVariant::fromValue(OrdersRules::PaymentInputs{QStringLiteral("1"), std::nullopt, 100, 100});
                 }
                 Navigator* navigator = app.window()->findChild<Navigator*>();
                 Route* before = navigator->topRoute();
                 auto pushing = app.routes().pushNamed(name, argument);
                 return waitUntil(
                     [&] {
                         // A new top route is enough for most names. The plan detail must also
                         // contain its page, so that the names are not read while the route is up
                         // but the plan is still to come.
                         Route* top = navigator->topRoute();
                         return top != before &&
                             (name != RouteNames::planDetail.name || top->content()->findChild<PlanDetailPage*>());
                     },
                     20000);
             }});
    }
    // The steps are joined by `&&`: the tools entry is clicked only after the profile page is
    // shown, and the first step that fails ends the attempt.
    screens.push_back({QStringLiteral("tools"), [this] {
                           return showPage(PageLabel::profile) && clicks(QStringLiteral("toolsEntry")) &&
                               test::shownChild<ToolsPage>(app.window()) != nullptr;
                       }});
    expectEachNamed(screens);
}

// The profiles page, as the home navigation makes it (no entry leads there in this build), and
// what its keys open: a card's menu, Edit Profile and the editor through it (the page shows its
// add button and sort action only as the navigation's current page, which it never is here); and
// the tools' rows whose pages open in side sheets.
TEST_F(AccessibleNamesReachTest, ProfilesSheetsAndToolsSheetsNameEveryControl)
{
    ASSERT_TRUE(signIn());
    // The openers here build on each other: the editor needs Edit Profile, that needs the card's
    // menu, and that needs the profiles page. Each starts again from the first route, so none
    // depends on the screen checked before it.
    const auto openProfiles = [this] {
        const QList<NavigationItem> items = app.navigation().getItems(false);
        const auto entry = std::find_if(items.begin(), items.end(),
            [](const NavigationItem& item) { return item.label == PageLabel::profiles; });
        if (entry == items.end()) {
            return false;
        }
        Navigator* navigator = app.window()->findChild<Navigator*>();
        // Kept in the fixture because the page stays open after this lambda returns. `emplace`
        // replaces the task of the previous opening, whose page `closeAll` has popped by then.
        profilesShowing.emplace(navigator->pushPage((*entry->fragment)(nullptr)));
        settle(app);
        return test::shownChild<QWidget>(app.window(), QStringLiteral("profilesList"), 20000) != nullptr;
    };
    // The current card's menu, by the menu key, then its entry by Enter.
    const auto cardMenu = [this, openProfiles] {
        if (!openProfiles()) {
            return false;
        }
        auto* list = test::shownChild<QAbstractItemView>(app.window(), QStringLiteral("profilesList"));
        if (!list || list->model()->rowCount() == 0) {
            return false;
        }
        // Makes the first card current, so that the menu key has a card to act on. An empty list
        // was turned away above, so row 0 exists.
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Menu);
        settle(app);
        return test::shownChild<QWidget>(app.window(), QStringLiteral("profileMenu"), 5000) != nullptr;
    };
    const auto editProfile = [this, cardMenu] {
        if (!cardMenu()) {
            return false;
        }
        // Return is sent without moving in the menu first, so this counts on Edit Profile being
        // what Return triggers there; the wait for its page below shows whether it was.
        QTest::keyClick(test::shownChild<QWidget>(app.window(), QStringLiteral("profileMenu")), Qt::Key_Return);
        settle(app);
        return test::shownChild<QWidget>(app.window(), QStringLiteral("editProfilePage"), 20000) != nullptr;
    };
    // Opens a tool's page by the way a user takes: the profile page, the tools entry, then the
    // row. `shows` names the widget that proves the page came up.
    const auto fromTools = [this](const QString& row, const QString& shows) {
        return showPage(PageLabel::profile) && clicks(QStringLiteral("toolsEntry")) && clicks(row) &&
            test::shownChild<QWidget>(app.window(), shows, 20000) != nullptr;
    };
    expectEachNamed({
        {QStringLiteral("profile card menu"), cardMenu},
        {QStringLiteral("edit profile"), editProfile},
        {QStringLiteral("editor"),
            [=, this] {
                return editProfile() && clicks(QStringLiteral("editFileChip")) &&
                    test::shownChild<QWidget>(app.window(), QStringLiteral("editorPage"), 20000) != nullptr;
            }},
        {QStringLiteral("about"),
            [=] {
                return fromTools(QStringLiteral("aboutRow"), QStringLiteral("aboutPage"));
            }},
        {QStringLiteral("requests, empty"),
            [=] {
                return fromTools(QStringLiteral("requestsRow"), QStringLiteral("requestsPage"));
            }},
        {QStringLiteral("connections, empty"),
            [=] {
                return fromTools(QStringLiteral("connectionsRow"), QStringLiteral("connectionsPage"));
            }},
    });
    profilesShowing.reset();
}

// The requests and connections sheets with rows: the stand-in core reports requests as they come
// and a few open connections, which the node chosen at sign-in leaves open.
TEST_F(AccessibleNamesReachTest, LiveListSheetsWithRowsNameEveryControl)
{
    // The load has to be set before sign-in, so that the core started for it already reports 5
    // requests a second and 3 open connections.
    ASSERT_TRUE(StandinCore::useFaults(dir.path(),
        QByteArrayLiteral(R"({"load": {"requests-per-second": 5, "open-connections": 3}})")));
    const bool signedIn = signIn([](AppSettingProps& setting) { setting.closeConnections = false; });
    // Called before the assertion on purpose: a failed ASSERT leaves the test at once, and the
    // faults would then stay in place for the tests after it.
    StandinCore::useFaults({});
    ASSERT_TRUE(signedIn);
    const auto withRows = [this](const QString& row, const QString& page) {
        if (!showPage(PageLabel::profile) || !clicks(QStringLiteral("toolsEntry")) || !clicks(row)) {
            return false;
        }
        auto* shown = test::shownChild<QWidget>(app.window(), page, 20000);
        return shown &&
            waitUntil(
                [shown] {
                    // The list is looked up at every poll, since the page may make or show it
                    // later than itself. Waiting for a first row ensures that the names of rows
                    // are checked, not just those of an empty list.
                    auto* list = shown->findChild<QAbstractItemView*>();
                    return list && list->isVisible() && list->model()->rowCount() > 0;
                },
                20000);
    };
    expectEachNamed({
        {QStringLiteral("requests, with rows"),
            [=] {
                return withRows(QStringLiteral("requestsRow"), QStringLiteral("requestsPage"));
            }},
        {QStringLiteral("connections, with rows"),
            [=] {
                return withRows(QStringLiteral("connectionsRow"), QStringLiteral("connectionsPage"));
            }},
    });
}

// The sheets opened from the core settings: their groups and a list editor of theirs.
TEST_F(AccessibleNamesReachTest, SheetsOfThePagesNameEveryControl)
{
    ASSERT_TRUE(signIn());
    const auto coreGroup = [this](int index) {
        auto pushing = push(app.routes(), RouteNames::overrideConfig);
        auto* settings = test::shownChild<CoreSettingsPage>(app.window());
        // The size guards the access below: index 2 needs at least three entries. Too few entries
        // make the opener report failure, not read past the end.
        if (!settings || settings->entries().size() <= index) {
            return false;
        }
        settings->entries().at(index)->activate();
        settle(app);
        return true;
    };
    std::vector<Screen> screens;
    for (int group = 0; group < 3; ++group) {
        screens.push_back({QStringLiteral("core settings group %1").arg(group), [=] {
                               return coreGroup(group);
                           }});
    }
    screens.push_back({QStringLiteral("list editor"), [=, this] {
                           // The row belongs to the first group's sheet, so that group is opened
                           // first; if it fails, there is nothing to look for.
                           if (!coreGroup(0)) {
                               return false;
                           }
                           auto* row = test::shownChild<ListItem>(app.window(), QStringLiteral("bypassDomainRow"));
                           if (!row) {
                               return false;
                           }
                           row->activate();
                           settle(app);
                           return true;
                       }});
    expectEachNamed(screens);
}

#endif

}  // namespace
}  // namespace veskar
