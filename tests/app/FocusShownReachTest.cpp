#include "app/Application.h"
#include "app/HomePages.h"
#include "app/RouteNames.h"
#include "fakes/FakeSecretStore.h"
#include "pages/auth/AuthShell.h"
#include "pages/home/Navigation.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "support/StandinCore.h"
#include "widgets/FadeScaleBox.h"
#include "widgets/ListItem.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGraphicsEffect>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/WidgetNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <list>

namespace veskar::focusshown {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// Every screen of the screen map, and the dialogs they open, walked with Tab: each opens with the
// focus on a control that can be seen and shows it, and every Tab stop can be seen (shown, inside
// the window, of some size) and looks different with the focus than without it.

using test::describe;

// The widget as it paints itself with its children, without an effect that draws from a picture
// it keeps (which may still be the one from before the focus changed).
QImage lookOf(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QGraphicsEffect* effect = widget->graphicsEffect();
    const bool effectOn = effect && effect->isEnabled();
    if (effectOn) {
        effect->setEnabled(false);
    }
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (effectOn) {
        effect->setEnabled(true);
    }
    return image;
}

// Whether the focused widget looks different once the focus is taken away (it is given back).
bool paintsFocus(QWidget* widget)
{
    const QImage focused = lookOf(widget);
    widget->clearFocus();
    const bool differs = lookOf(widget) != focused;
    widget->setFocus(Qt::TabFocusReason);
    return differs;
}

// Shown, inside the window and of some size: a place a person can see.
bool seen(QWidget* window, QWidget* widget)
{
    if (!widget || !widget->isVisible() || widget->width() <= 0 || widget->height() <= 0 ||
        widget->visibleRegion().isEmpty()) {
        return false;
    }
    return window->rect().intersects(QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()));
}

// Pages slid in, and the floating button of a page that left (Home's Start button) faded out.
void settle(QWidget* window)
{
    for (int i = 0; i < 3; ++i) {
        for (Navigator* navigator : window->findChildren<Navigator*>()) {
            navigator->finishTransitions();
        }
        QCoreApplication::processEvents();
    }
    waitUntil([window] {
        const QList<FadeScaleBox*> boxes = window->findChildren<FadeScaleBox*>(QStringLiteral("floatingButtonBox"));
        return std::none_of(boxes.begin(), boxes.end(), [](const FadeScaleBox* b) { return b->leavingChild(); });
    });
    QCoreApplication::processEvents();
}

// The shown widget at the end of a path of object names or class names ("a/b": a `b` inside an
// `a`), the one laid over the others when several are shown.
QWidget* find(QWidget* root, const QString& path)
{
    QList<QWidget*> scopes{root};
    for (const QString& part : path.split(QLatin1Char('/'))) {
        QList<QWidget*> found;
        const bool byClass = part.at(0).isUpper();
        for (QWidget* scope : std::as_const(scopes)) {
            for (QWidget* w : scope->findChildren<QWidget*>()) {
                const QString className = QString::fromLatin1(w->metaObject()->className());
                const bool matches =
                    byClass ? className.endsWith(QStringLiteral("::") + part) : w->objectName() == part;
                if (matches && w->isVisible() && !found.contains(w)) {
                    found.append(w);
                }
            }
        }
        if (found.isEmpty()) {
            return nullptr;
        }
        scopes = found;
    }
    return scopes.last();
}

QWidget* waitFor(QWidget* window, const QString& path, int boundMs = 20000)
{
    QWidget* found = nullptr;
    waitUntil(
        [&] {
            settle(window);
            found = find(window, path);
            return found != nullptr;
        },
        boundMs);
    return found;
}

// Opens what the widget leads to as a keyboard user does, with the focus on it and Space; what
// the keyboard does not reach (a tile of a group, a link in a text) takes a press.
void activate(QWidget* widget)
{
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()) {
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, Qt::Key_Space);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->click();
    } else {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
}

// The keys ("Menu", "Shift+F10", "Return") pressed on the widget with the focus on it.
void pressKeys(QWidget* widget, const QString& keys)
{
    widget->setFocus(Qt::TabFocusReason);
    const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
    for (int i = 0; i < sequence.count(); ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : widget, sequence[i].key(),
            sequence[i].keyboardModifiers());
    }
}

struct Stop {
    QPointer<QWidget> widget;
    QString name;
    bool shown = false;
    bool paintsFocus = false;
};

// Walks the window with Tab from its focused widget until the focus comes back round (or after
// `bound` presses); each widget reached once, in order.
QList<Stop> walkWithTab(QWidget* window, int bound = 90)
{
    QList<Stop> stops;
    for (int i = 0; i < bound; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        const bool again = std::any_of(stops.begin(), stops.end(), [now](const Stop& s) { return s.widget == now; });
        if (!now || again) {
            break;
        }
        stops.append(Stop{now, describe(now), seen(window, now), paintsFocus(now)});
    }
    return stops;
}

const QSize kWide(1100, 720);
const QSize kNarrow(520, 720);

/// One screen (or dialog) of the map and the way the application opens it: the widgets pressed
/// in turn from Home, and the widget that is there once it is open.
struct Screen {
    const char* name;
    QStringList steps;
    QString shows;
    /// What the account or the settings need first, if anything.
    std::function<void(Application&)> prepare = {};
    /// The window's size: a narrow window shows the bottom bar and full pages for sheets.
    QSize size = kWide;
    /// Whether it is opened from Home; else from where the row before left the window.
    bool fromHome = true;
    /// The name of the pictures taken of it as it opens, light and dark; none without.
    QString shot = {};
};

const QString kProfileTab = QStringLiteral("navDestination_profile");
const QString kTools = QStringLiteral("toolsEntry");

QStringList tools(const QStringList& more = {})
{
    return QStringList{kProfileTab, kTools} + more;
}

void turnLogsOn(Application& app)
{
    app.providers().appSetting.update([](AppSettingProps setting) {
        setting.openLogs = true;
        return std::optional(setting);
    });
}

// What a test keeps running while a screen it pushed is open.
std::list<QCoro::Task<std::optional<QVariant>>> pushedPages;
std::list<QCoro::Task<void>> pushedRoutes;

// The profiles page as the home navigation registers it; this build shows no entry for it.
void openProfiles(Application& app)
{
    const QList<NavigationItem> items = app.navigation().getItems(false);
    const auto entry = std::find_if(items.begin(), items.end(),
        [](const NavigationItem& item) { return item.label == PageLabel::profiles; });
    ASSERT_NE(entry, items.end());
    Navigator* root = app.window()->findChild<Navigator*>();
    ASSERT_NE(root, nullptr);
    pushedPages.push_back(root->pushPage((*entry->fragment)(nullptr)));
}

// The camera view, reached by its route only.
void openScan(Application& app)
{
    pushedRoutes.push_back(push(app.routes(), RouteNames::scan));
}

// A single notice, as the application shows one it is told about.
void openNotice(Application& app)
{
    pushedRoutes.push_back(push(app.routes(), RouteNames::notice,
        RouteNotice{QStringLiteral("Maintenance"), QStringLiteral("The service pauses tonight for an hour.")}));
}

const Screen kSignedInScreens[] = {
    {"Home", {QStringLiteral("navDestination_dashboard")}, QStringLiteral("dashboardPage")},
    {"Home, narrow", {QStringLiteral("navDestination_dashboard")}, QStringLiteral("dashboardPage"), {}, kNarrow},
    {"Tools, narrow", tools(), QStringLiteral("themeRow"), {}, kNarrow},
    {"Hotkey Management, narrow", tools({QStringLiteral("hotkeyRow")}), QStringLiteral("hotKeyPage"), {}, kNarrow},
    {"About, narrow", tools({QStringLiteral("aboutRow")}), QStringLiteral("aboutPage"), {}, kNarrow},
    {"Requests, narrow", tools({QStringLiteral("requestsRow")}), QStringLiteral("requestsPage"), {}, kNarrow},
    {"Connections, narrow", tools({QStringLiteral("connectionsRow")}), QStringLiteral("connectionsPage"), {}, kNarrow},
    {"Plans", {QStringLiteral("navDestination_plans")}, QStringLiteral("planCard1")},
    {"My", {kProfileTab}, kTools},
    {"Tools", tools(), QStringLiteral("themeRow")},
    {"Theme", tools({QStringLiteral("themeRow")}), QStringLiteral("themeScroll")},
    {"Backup and Recovery", tools({QStringLiteral("backupRow")}), QStringLiteral("backupPage")},
    {"Hotkey Management", tools({QStringLiteral("hotkeyRow")}), QStringLiteral("hotKeyPage")},
    {"Override", tools({QStringLiteral("overrideConfigRow")}), QStringLiteral("coreSettingsPage")},
    {"Application", tools({QStringLiteral("applicationRow")}), QStringLiteral("applicationSettingsPage")},
    {"Resources", tools({QStringLiteral("resourcesRow")}), QStringLiteral("resourcesPage")},
    {"About", tools({QStringLiteral("aboutRow")}), QStringLiteral("aboutPage")},
    // Empty: no request or connection has been seen yet.
    {"Requests", tools({QStringLiteral("requestsRow")}), QStringLiteral("requestsPage")},
    {"Connections", tools({QStringLiteral("connectionsRow")}), QStringLiteral("connectionsPage")},
    {"Logs", {QStringLiteral("navDestination_logs")}, QStringLiteral("logsPage"), turnLogsOn},
    {"TUN", {QStringLiteral("navDestination_dashboard"), QStringLiteral("tunCard")}, QStringLiteral("sideSheet")},
    {"Notice center", {QStringLiteral("navDestination_dashboard"), QStringLiteral("noticeCenterAction")},
        QStringLiteral("noticePage")},
    {"Plan detail", {QStringLiteral("navDestination_plans"), QStringLiteral("planCard1/buyButton")},
        QStringLiteral("planDetailPage")},
    {"Change password", {kProfileTab, QStringLiteral("changePasswordButton")}, QStringLiteral("confirmModifyButton")},
    {"Traffic detail", {kProfileTab, QStringLiteral("trafficDetailEntry")}, QStringLiteral("TrafficDetailPage")},
    {"Invite code management", {kProfileTab, QStringLiteral("inviteCodesEntry")}, QStringLiteral("InviteCodePage")},
    {"Orders", {kProfileTab, QStringLiteral("ordersEntry")}, QStringLiteral("OrderListPage")},
    {"My tickets", {kProfileTab, QStringLiteral("ticketsEntry")}, QStringLiteral("TicketListPage")},
    {"Logout (confirmation)", {kProfileTab, QStringLiteral("logoutButton")}, QStringLiteral("messageDialog"), {}, kWide,
        true, QStringLiteral("keys-logout-confirm")},
    {"Language (choice)", tools({QStringLiteral("localeRow")}), QStringLiteral("optionsDialog")},
    {"AllowLan", {QStringLiteral("navDestination_dashboard"), QStringLiteral("lanProxyCard")},
        QStringLiteral("lanSwitchRow")},
    {"Add (cards to add)",
        {QStringLiteral("navDestination_dashboard"), QStringLiteral("editLayoutAction"),
            QStringLiteral("addWidgetAction")},
        QStringLiteral("AddedItemsView")},
    {"Network", tools({QStringLiteral("overrideConfigRow"), QStringLiteral("networkEntry")}),
        QStringLiteral("networkPage")},
    {"General", tools({QStringLiteral("overrideConfigRow"), QStringLiteral("generalEntry")}),
        QStringLiteral("generalPage")},
    {"DNS", tools({QStringLiteral("overrideConfigRow"), QStringLiteral("dnsEntry")}), QStringLiteral("dnsPage")},
    {"Hotkey recorder", tools({QStringLiteral("hotkeyRow"), QStringLiteral("hotKeyPage/ListItem")}),
        QStringLiteral("HotKeyRecorder")},
    {"Ticket detail", {kProfileTab, QStringLiteral("ticketsEntry"), QStringLiteral("ticketCard")},
        QStringLiteral("TicketDetailPage")},
    {"Create ticket", {kProfileTab, QStringLiteral("ticketsEntry"), QStringLiteral("ticketCreate")},
        QStringLiteral("CreateTicketDialog")},
    {"Transfer", {kProfileTab, QStringLiteral("?expandButton"), QStringLiteral("transferButton")},
        QStringLiteral("TransferDialog")},
    {"Withdrawal", {kProfileTab, QStringLiteral("?expandButton"), QStringLiteral("withdrawButton")},
        QStringLiteral("WithdrawDialog")},
    {"Order payment",
        {QStringLiteral("navDestination_plans"), QStringLiteral("planCard1/buyButton"), QStringLiteral("buyNowButton")},
        QStringLiteral("paymentPage")},
    // The order just made waits for its payment in the order list.
    {"Order payment, from Orders", {kProfileTab, QStringLiteral("ordersEntry"), QStringLiteral("orderPay")},
        QStringLiteral("paymentPage")},
    // The order just made is still waiting: buying again tells so, and its "View" shows it.
    {"Pending order",
        {QStringLiteral("navDestination_plans"), QStringLiteral("planCard1/buyButton"), QStringLiteral("buyNowButton"),
            QStringLiteral("snackbarAction")},
        QStringLiteral("pendingOrderDialog")},
    {"Profiles", {}, QStringLiteral("profilesPage"), openProfiles},
    // The current card's menu, opened from the keyboard, and what its first entry opens. (Add
    // Profile and the sort are the page's actions while it is the navigation's current page,
    // which no entry makes it in this build.)
    {"Profile menu", {QStringLiteral("profilesList@Menu")}, QStringLiteral("profileMenu"), openProfiles},
    {"Profile menu (Shift+F10)", {QStringLiteral("profilesList@Shift+F10")}, QStringLiteral("profileMenu"),
        openProfiles},
    {"Edit Profile", {QStringLiteral("profilesList@Menu"), QStringLiteral("profileMenu@Return")},
        QStringLiteral("editProfilePage"), openProfiles},
    {"Editor",
        {QStringLiteral("profilesList@Menu"), QStringLiteral("profileMenu@Return"), QStringLiteral("editFileChip")},
        QStringLiteral("editorPage"), openProfiles},
    {"Node selection", {QStringLiteral("navDestination_dashboard"), QStringLiteral("proxySelectorCard")},
        QStringLiteral("proxiesSheet")},
    {"Notice (pop-up)", {}, QStringLiteral("noticeDialog"), openNotice},
    {"WebDAV configuration", tools({QStringLiteral("backupRow"), QStringLiteral("bindButton")}),
        QStringLiteral("webDAVFormDialog")},
    {"Recovery (choice)", tools({QStringLiteral("backupRow"), QStringLiteral("localRecoveryRow")}),
        QStringLiteral("recoveryOptionsDialog")},
    {"Scan", {}, QStringLiteral("ScanPage"), openScan},
    {"Scan to pay",
        {kProfileTab, QStringLiteral("ordersEntry"), QStringLiteral("orderPay"), QStringLiteral("method1"),
            QStringLiteral("payButton")},
        QStringLiteral("qrPaymentDialog")},
    // Over the waiting dialog the row before leaves open, which Escape does not close.
    {"Think again (confirmation)", {QStringLiteral("thinkAgainButton")}, QStringLiteral("messageDialog"), {}, kWide,
        false},
};

class FocusShownReachTest : public ::testing::Test {
protected:
    FocusShownReachTest()
        : panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {}),
          app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets))
    { }
    ~FocusShownReachTest() override
    {
        pushedPages.clear();
        pushedRoutes.clear();
    }

    // Pictures of the window as it is, light and dark, with the focus where it is.
    void saveShots(const QString& name)
    {
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            app.providers().themeSetting.update([mode](const ThemeProps& t) -> std::optional<ThemeProps> {
                ThemeProps next = t;
                next.themeMode = mode;
                return next;
            });
            settle(app.window());
            const QString file =
                name + (mode == ThemeMode::dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
            EXPECT_TRUE(app.window()->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/") + file))
                << file.toStdString();
        }
        app.providers().themeSetting.update([](const ThemeProps& t) -> std::optional<ThemeProps> {
            ThemeProps next = t;
            next.themeMode = ThemeMode::light;
            return next;
        });
        settle(app.window());
    }

    // Closes every route over Home and shows Home again.
    void backHome()
    {
        QWidget* window = app.window();
        for (int i = 0; i < 12; ++i) {
            settle(window);
            bool popped = false;
            for (Navigator* navigator : window->findChildren<Navigator*>()) {
                if (navigator->isVisible() && navigator->canPop()) {
                    popped = navigator->maybePop() || popped;
                }
            }
            if (!popped) {
                break;
            }
        }
        if (QWidget* home = find(window, QStringLiteral("navDestination_dashboard"))) {
            activate(home);
        }
        settle(window);
    }

    void check(const Screen& screen)
    {
        QWidget* window = app.window();
        if (screen.fromHome) {
            backHome();
        }
        window->resize(screen.size);
        settle(window);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << screen.name;
        if (screen.prepare) {
            screen.prepare(app);
        }
        for (qsizetype i = 0; i < screen.steps.size(); ++i) {
            QString step = screen.steps.at(i);
            // "?name": pressed only when what the next step presses is not shown yet.
            if (step.startsWith(QLatin1Char('?'))) {
                step = step.mid(1);
                if (i + 1 < screen.steps.size() && find(window, screen.steps.at(i + 1))) {
                    continue;
                }
            }
            // "name@keys": the keys pressed on it with the focus there, in place of Space.
            const QString keys = step.section(QLatin1Char('@'), 1);
            step = step.section(QLatin1Char('@'), 0, 0);
            QWidget* control = waitFor(window, step);
            ASSERT_NE(control, nullptr) << screen.name << ": nothing to press at " << step.toStdString();
            if (keys.isEmpty()) {
                activate(control);
            } else {
                pressKeys(control, keys);
            }
        }
        ASSERT_NE(waitFor(window, screen.shows), nullptr)
            << screen.name << ": did not open (" << screen.shows.toStdString() << ")";
        settle(window);
        // Offscreen, a window of its own that a screen shows for a moment (a tooltip, a snack bar)
        // takes the activation, which a desktop leaves with the main window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window)) << screen.name;
        QWidget* focused = window->focusWidget();
        if (!screen.shot.isEmpty()) {
            saveShots(screen.shot);
        }
        EXPECT_TRUE(seen(window, focused))
            << screen.name << ": opens with the focus on nothing to be seen: " << describe(focused).toStdString();
        if (focused) {
            EXPECT_TRUE(paintsFocus(focused))
                << screen.name << ": opens with the focus on what shows none: " << describe(focused).toStdString();
        }
        const QList<Stop> stops = walkWithTab(window);
        EXPECT_FALSE(stops.isEmpty()) << screen.name;
        for (const Stop& stop : stops) {
            EXPECT_TRUE(stop.shown) << screen.name << ": a Tab stop that cannot be seen: " << stop.name.toStdString();
            EXPECT_TRUE(stop.paintsFocus)
                << screen.name << ": a Tab stop that shows no focus: " << stop.name.toStdString();
        }
    }

    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel;
    Application app;
    std::optional<QCoro::Task<void>> starting;
};

TEST_F(FocusShownReachTest, EverySignedInScreenOpensOnAndStopsOnlyAtVisibleFocus)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    for (const Screen& screen : kSignedInScreens) {
        SCOPED_TRACE(screen.name);
        check(screen);
    }
}

// Signed in from the keyboard, the focus goes from the sign-in form to the first control of
// Home, one that shows it, not to a container that draws nothing.
TEST_F(FocusShownReachTest, AfterSignInTheFocusIsOnHomesFirstControl)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting, QSize(1100, 720), [this](AppSettingProps&) {
        // On the sign-in form, as a keyboard user signing in is.
        app.window()->activateWindow();
        if (auto* field = app.window()->findChild<QLineEdit*>()) {
            field->setFocus(Qt::TabFocusReason);
        }
    }));
    QWidget* window = app.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    settle(window);
    // The sign-in form has faded out and gone.
    ASSERT_TRUE(waitUntil([window] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window->findChild<AuthShell*>() == nullptr;
    }));
    settle(window);
    QWidget* focused = window->focusWidget();
    EXPECT_TRUE(seen(window, focused)) << "the focus is on nothing to be seen: " << describe(focused).toStdString();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(focused->focusPolicy() & Qt::TabFocus) << describe(focused).toStdString();
    EXPECT_TRUE(paintsFocus(focused)) << "the focus is on what shows none: " << describe(focused).toStdString();
}

// The sign-in page's theme colour dialog, by keys alone: the theme button's menu opened with
// Space, its "Theme color" entry reached with the arrows and chosen with Enter.
void openThemeColorDialog(Application& app)
{
    QWidget* button = waitFor(app.window(), QStringLiteral("themeButton"));
    ASSERT_NE(button, nullptr);
    activate(button);
    QMenu* menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible();
    }));
    auto* entry = menu->findChild<QAction*>(QStringLiteral("themeColor"));
    ASSERT_NE(entry, nullptr);
    for (int i = 0; i < menu->actions().size() && menu->activeAction() != entry; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    ASSERT_EQ(menu->activeAction(), entry) << "the arrows reach the theme colour entry";
    QTest::keyClick(menu, Qt::Key_Return);
}

// The signed-out screens that open over the sign-in page, in both reading directions.
TEST_F(FocusShownReachTest, TheSignInPagesDialogsOpenOnAndStopOnlyAtVisibleFocus)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    QSignalSpy started(&app, &Application::started);
    starting.emplace(app.start());
    ASSERT_TRUE(started.wait(30000));
    app.window()->resize(kWide);
    ASSERT_TRUE(test::reachesSignIn(app));
    const Screen dialogs[] = {
        {"Theme color (signed out)", {}, QStringLiteral("themeColorDialog"), openThemeColorDialog, kWide, false},
        {"Theme color (signed out), narrow", {}, QStringLiteral("themeColorDialog"), openThemeColorDialog, kNarrow,
            false},
    };
    for (const QString& locale : {QStringLiteral("en"), QStringLiteral("fa")}) {
        app.providers().appSetting.update([locale](AppSettingProps setting) {
            setting.locale = locale;
            return std::optional(setting);
        });
        settle(app.window());
        for (const Screen& screen : dialogs) {
            SCOPED_TRACE(locale.toStdString() + ": " + screen.name);
            check(screen);
            // Escape leaves it without a colour.
            QWidget* dialog = find(app.window(), QStringLiteral("themeColorDialog"));
            ASSERT_NE(dialog, nullptr);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
            EXPECT_TRUE(waitUntil([&] {
                settle(app.window());
                return find(app.window(), QStringLiteral("themeColorDialog")) == nullptr;
            }));
        }
    }
}

// The live lists with rows: the stand-in core reports requests as they come and a few open
// connections.
TEST_F(FocusShownReachTest, TheLiveListSheetsWithRowsOpenOnAndStopOnlyAtVisibleFocus)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    struct Faults {
        explicit Faults(const QString& folder)
        {
            written = StandinCore::useFaults(folder,
                QByteArrayLiteral(R"({"load": {"requests-per-second": 5, "open-connections": 3}})"));
        }
        ~Faults() { StandinCore::useFaults({}); }
        bool written = false;
    } faults(dir.path());
    ASSERT_TRUE(faults.written);
    // The connections stay open when the node is chosen at sign-in.
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting, QSize(1100, 720),
        [](AppSettingProps& setting) { setting.closeConnections = false; }));
    QWidget* window = app.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    const Screen sheets[] = {
        {"Requests, with rows", tools({QStringLiteral("requestsRow")}), QStringLiteral("requestsPage/LongListView")},
        {"Connections, with rows", tools({QStringLiteral("connectionsRow")}),
            QStringLiteral("connectionsPage/LongListView")},
        {"Requests, with rows, narrow", tools({QStringLiteral("requestsRow")}),
            QStringLiteral("requestsPage/LongListView"), {}, kNarrow},
        {"Connections, with rows, narrow", tools({QStringLiteral("connectionsRow")}),
            QStringLiteral("connectionsPage/LongListView"), {}, kNarrow},
    };
    for (const Screen& screen : sheets) {
        SCOPED_TRACE(screen.name);
        check(screen);
    }
}

// A side sheet's close button stands at the top, first in its title bar: Tab reaches it first,
// then the sheet's controls in the order they are read, and from the last one comes back to it.
TEST_F(FocusShownReachTest, ASideSheetsCloseButtonIsItsFirstTabStop)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();
    const Screen sheets[] = {
        {"Tools", tools(), QStringLiteral("themeRow")},
        {"Hotkey Management", tools({QStringLiteral("hotkeyRow")}), QStringLiteral("hotKeyPage")},
        {"About", tools({QStringLiteral("aboutRow")}), QStringLiteral("aboutPage")},
        // Empty lists: the close button and the search are all there is to reach.
        {"Requests", tools({QStringLiteral("requestsRow")}), QStringLiteral("requestsPage")},
        {"Connections", tools({QStringLiteral("connectionsRow")}), QStringLiteral("connectionsPage")},
    };
    for (const Screen& screen : sheets) {
        SCOPED_TRACE(screen.name);
        check(screen);
        QWidget* close = find(window, QStringLiteral("sheetCloseButton"));
        ASSERT_NE(close, nullptr);
        close->setFocus(Qt::TabFocusReason);
        QList<Stop> stops = walkWithTab(window);
        ASSERT_FALSE(stops.isEmpty());
        // From the close button round: the stops read from top to bottom, and the last one
        // before the close button again.
        ASSERT_EQ(stops.last().widget, close) << "Tab comes back round to the close button";
        stops.removeLast();
        int top = close->mapTo(window, QPoint(0, 0)).y();
        for (const Stop& stop : stops) {
            ASSERT_TRUE(stop.widget);
            const int y = stop.widget->mapTo(window, QPoint(0, 0)).y();
            EXPECT_GE(y, top) << stop.name.toStdString() << " is reached after a stop below it";
            top = y;
        }
    }
}

#endif

}  // namespace
}  // namespace veskar::focusshown
