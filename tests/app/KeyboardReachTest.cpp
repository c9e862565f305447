#include "app/Application.h"
#include "app/HomePages.h"
#include "control/StateSelectors.h"
#include "fakes/FakeSecretStore.h"
#include "pages/auth/LoginPage.h"
#include "pages/dashboard/StartButton.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/CommonScaffold.h"
#include "widgets/FadeScaleBox.h"
#include "widgets/FocusRing.h"
#include "widgets/Navigator.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QGraphicsEffect>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "support/WidgetNames.h"

#include <gtest/gtest.h>

namespace veskar::keyboardreach {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// One stop of a walk with Tab: the widget, where it lay, and whether it looked different with
// the focus than after the focus had moved on.
struct Stop {
    QPointer<QWidget> widget;
    QString name;
    QRect onWindow;
    bool shown = false;
    bool paintsFocus = false;
};

// The widget as it paints itself, without its children: a container that takes the focus and
// shows nothing of it looks the same with the focus as without, whatever its children do.
// An effect on the widget (the floating Start button fades and scales in) draws from a picture it
// keeps, which may still be the one from before the focus changed; the look is taken without it.
QImage ownLook(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QGraphicsEffect* effect = widget->graphicsEffect();
    const bool effectOn = effect && effect->isEnabled();
    if (effectOn) {
        effect->setEnabled(false);
    }
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    if (effectOn) {
        effect->setEnabled(true);
    }
    return image;
}

using test::describe;

// Walks the window with Tab from its focused widget until the focus comes back round (or after
// `bound` presses); each widget reached once, in order.
QList<Stop> walkWithTab(QWidget* window, int bound = 80)
{
    QList<Stop> stops;
    for (int i = 0; i < bound; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        const bool seen =
            std::any_of(stops.begin(), stops.end(), [now](const Stop& stop) { return stop.widget == now; });
        if (!now || seen) {
            break;
        }
        // A control that turns busy passes the focus to its page (set, not reached with Tab);
        // the walk goes on from there.
        if (!(now->focusPolicy() & Qt::TabFocus)) {
            stops.append(Stop{now, describe(now), {}, true, true});
            continue;
        }
        Stop stop;
        stop.widget = now;
        stop.name = describe(now);
        stop.onWindow = QRect(now->mapTo(window, QPoint(0, 0)), now->size());
        stop.shown = now->isVisible() && !now->visibleRegion().isEmpty() && window->rect().intersects(stop.onWindow);
        // Does it look any different without the focus? Taken away for a moment and given back.
        const QImage focusedLook = ownLook(now);
        now->clearFocus();
        stop.paintsFocus = ownLook(now) != focusedLook;
        now->setFocus(Qt::TabFocusReason);
        stops.append(stop);
    }
    return stops;
}

void expectEveryStopShowsItsFocus(const QList<Stop>& stops, const char* screen)
{
    for (const Stop& stop : stops) {
        EXPECT_TRUE(stop.shown) << screen << ": a Tab stop that cannot be seen: " << stop.name.toStdString();
        EXPECT_TRUE(stop.paintsFocus) << screen << ": a Tab stop that shows no focus: " << stop.name.toStdString();
    }
}

bool activate(QWidget* window)
{
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Pictures of the window as it is, light and dark, for a look at the focus rings.
void saveShots(Application& app, const QString& name)
{
    QWidget* focused = QApplication::focusWidget();
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        app.providers().themeSetting.update([mode](const ThemeProps& t) -> std::optional<ThemeProps> {
            ThemeProps next = t;
            next.themeMode = mode;
            return next;
        });
        QCoreApplication::processEvents();
        if (Navigator* navigator = app.window()->findChild<Navigator*>()) {
            navigator->finishTransitions();
        }
        EXPECT_EQ(QApplication::focusWidget(), focused) << "a change of theme moved the focus";
        const QString file =
            name + (mode == ThemeMode::dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
        EXPECT_TRUE(app.window()->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/") + file)) << file.toStdString();
    }
}

// After signing in the sign-in page fades out; until it has gone its fields are still in the
// window's Tab chain.
bool signInHasGone(QWidget* window)
{
    return waitUntil([window] {
        const QList<LoginPage*> pages = window->findChildren<LoginPage*>();
        return std::none_of(pages.begin(), pages.end(), [](const LoginPage* page) { return page->isVisible(); });
    });
}

// Home shown, its transitions done and its window active: its Start button, once that has come
// (and, when asked, once it can be pressed); null when any of it does not happen.
StartButton* settledHome(QWidget* window, bool untilAvailable = false)
{
    auto* start = test::shownChild<StartButton>(window, {}, 60000);
    if (!start || !signInHasGone(window)) {
        return nullptr;
    }
    if (untilAvailable && !waitUntil([start] { return start->isAvailable(); }, 30000)) {
        return nullptr;
    }
    if (Navigator* navigator = window->findChild<Navigator*>()) {
        navigator->finishTransitions();
    }
    return activate(window) ? start : nullptr;
}

class KeyboardReachTest : public ::testing::Test {
protected:
    KeyboardReachTest()
        : panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {}),
          app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets))
    { }

    // Starts the application signed out, its window at a fixed size on the sign-in page.
    void startAtSignIn()
    {
        ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
        ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
        registerHomePages(app);
        QSignalSpy started(&app, &Application::started);
        starting.emplace(app.start());
        ASSERT_TRUE(started.wait(30000));
        app.window()->resize(1100, 720);
        ASSERT_TRUE(test::reachesSignIn(app));
    }

    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel;
    Application app;
    std::optional<QCoro::Task<void>> starting;
};

// The sign-in page by keyboard: every Tab stop can be seen and shows the focus, the language and
// theme buttons are among them, and the stops come in reading order.
TEST_F(KeyboardReachTest, SignInIsWalkedInReadingOrderAndEveryStopShowsTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(startAtSignIn());
    QWidget* window = app.window();
    ASSERT_NE(test::shownChild<LoginPage>(window), nullptr);
    if (Navigator* navigator = window->findChild<Navigator*>()) {
        navigator->finishTransitions();
    }
    ASSERT_TRUE(activate(window));

    for (const char* locale : {"en", "fa"}) {
        app.providers().appSetting.update([locale](AppSettingProps setting) {
            setting.locale = QString::fromLatin1(locale);
            return std::optional(setting);
        });
        const bool rightToLeft = QLatin1String(locale) == QLatin1String("fa");
        ASSERT_TRUE(waitUntil([window, rightToLeft] { return window->isRightToLeft() == rightToLeft; })) << locale;
        QCoreApplication::processEvents();
        const QList<Stop> stops = walkWithTab(window);
        ASSERT_FALSE(stops.isEmpty()) << locale;
        expectEveryStopShowsItsFocus(stops, locale);
        const auto reached = [&stops](const char* objectName) {
            return std::any_of(stops.begin(), stops.end(), [objectName](const Stop& s) {
                return s.widget && s.widget->objectName() == QLatin1String(objectName);
            });
        };
        EXPECT_TRUE(reached("languageButton")) << locale;
        EXPECT_TRUE(reached("themeButton")) << locale;
        EXPECT_TRUE(reached("loginButton")) << locale;
        // Reading order: each stop lies below the one before, or on its line further along it in
        // the language's direction. The walk may start anywhere on the page, so the one step from
        // the end of the page back to its top is allowed.
        int wrapped = 0;
        for (qsizetype i = 1; i < stops.size(); ++i) {
            const QRect& a = stops[i - 1].onWindow;
            const QRect& b = stops[i].onWindow;
            const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
            const bool along = rightToLeft ? b.right() <= a.right() : b.left() >= a.left();
            const bool onward = sameLine ? along : b.top() >= a.bottom();
            if (!onward) {
                ++wrapped;
            }
            EXPECT_LE(wrapped, 1) << locale << " out of reading order: " << stops[i - 1].name.toStdString() << " then "
                                  << stops[i].name.toStdString();
        }
        auto* language = window->findChild<QWidget*>(QStringLiteral("languageButton"));
        ASSERT_NE(language, nullptr);
        language->setFocus(Qt::TabFocusReason);
        saveShots(app, QStringLiteral("keys-signin-") + QString::fromLatin1(locale));
    }
}

// The register and reset pages by keyboard: Tab goes through their fields and buttons, never to
// the scroll area they sit in, which shows nothing of the focus.
TEST_F(KeyboardReachTest, RegisterAndResetPagesHaveNoInvisibleStops)
{
    ASSERT_NO_FATAL_FAILURE(startAtSignIn());
    QWidget* window = app.window();
    auto* login = test::shownChild<LoginPage>(window);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(activate(window));

    for (const char* link : {"registerLink", "forgotLink"}) {
        auto* button = login->findChild<QAbstractButton*>(QString::fromLatin1(link));
        ASSERT_NE(button, nullptr) << link;
        button->click();
        if (Navigator* navigator = window->findChild<Navigator*>()) {
            navigator->finishTransitions();
        }
        QCoreApplication::processEvents();
        const QList<Stop> stops = walkWithTab(window);
        ASSERT_FALSE(stops.isEmpty()) << link;
        for (const Stop& stop : stops) {
            EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(stop.widget.data()), nullptr)
                << link << ": Tab stops on a scroll area: " << stop.name.toStdString();
        }
        auto* back = test::shownChild<QAbstractButton>(window, QStringLiteral("backButton"));
        ASSERT_NE(back, nullptr) << link;
        back->click();
        if (Navigator* navigator = window->findChild<Navigator*>()) {
            navigator->finishTransitions();
        }
        login = test::shownChild<LoginPage>(window);
        ASSERT_NE(login, nullptr) << link << ": back did not lead to the sign-in page";
    }
}

// Home by keyboard: the Start button is a Tab stop with a ring, and every stop can be seen and
// shows the focus.
TEST_F(KeyboardReachTest, HomeReachesTheStartButtonAndEveryStopShowsTheFocus)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();
    auto* start = settledHome(window);
    ASSERT_NE(start, nullptr);

    const QList<Stop> walked = walkWithTab(window);
    expectEveryStopShowsItsFocus(walked, "home");
    // The walk goes round from wherever the focus was; read it from the navigation's first
    // destination, the first stop on the leading side.
    const auto first = std::find_if(walked.begin(), walked.end(),
        [](const Stop& s) { return s.widget && s.widget->objectName().startsWith(QLatin1String("navDestination_")); });
    ASSERT_NE(first, walked.end());
    QList<Stop> stops(first, walked.end());
    stops.append(QList<Stop>(walked.begin(), first));
    // The title bar sits above its page: its buttons (edit, notices) come before the page's body.
    int titleStops = 0;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QWidget* stop = stops[i].widget;
        CommonScaffold* scaffold = stop ? CommonScaffold::of(stop) : nullptr;
        auto* titleArea = scaffold ? scaffold->findChild<QWidget*>(QStringLiteral("titleArea")) : nullptr;
        if (!titleArea || !titleArea->isAncestorOf(stop)) {
            continue;
        }
        ++titleStops;
        auto* fab = scaffold->findChild<QWidget*>(QStringLiteral("floatingButtonBox"));
        for (qsizetype j = 0; j < i; ++j) {
            QWidget* before = stops[j].widget;
            // The body shares the title bar's column; the navigation beside them is no part of it.
            QWidget* column = titleArea->parentWidget();
            const bool inBody = before && CommonScaffold::of(before) == scaffold && column->isAncestorOf(before) &&
                !titleArea->isAncestorOf(before) && !(fab && fab->isAncestorOf(before));
            EXPECT_FALSE(inBody) << "the page's " << stops[j].name.toStdString() << " comes before the title bar's "
                                 << stops[i].name.toStdString();
        }
    }
    EXPECT_GE(titleStops, 2) << "the edit and notice buttons are Tab stops";
    const auto atStart =
        std::find_if(walked.begin(), walked.end(), [start](const Stop& s) { return s.widget == start; });
    ASSERT_NE(atStart, walked.end()) << "Tab never reaches the Start button";
    start->setFocus(Qt::TabFocusReason);
    start->grab();
    EXPECT_TRUE(FocusRing::shown(*start));
    saveShots(app, QStringLiteral("keys-home"));
}

// The Start button floats over the end of Home: Tab reaches it right after the page's last
// control, before the navigation, it shows its ring, and Space starts the proxy and Enter stops
// it, all from keys alone.
TEST_F(KeyboardReachTest, TabFromHomesLastControlReachesTheStartButtonWhichSpaceAndEnterPress)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();
    auto* start = settledHome(window, true);
    ASSERT_NE(start, nullptr);

    CommonScaffold* scaffold = CommonScaffold::of(start);
    ASSERT_NE(scaffold, nullptr);
    auto* body = scaffold->findChild<QWidget*>(QStringLiteral("dashboardPage"));
    ASSERT_NE(body, nullptr);
    const QList<Stop> stops = walkWithTab(window);
    const auto lastOnPage = std::find_if(stops.rbegin(), stops.rend(),
        [body](const Stop& s) { return s.widget && body->isAncestorOf(s.widget); });
    ASSERT_NE(lastOnPage, stops.rend());
    QWidget* last = lastOnPage->widget;

    // From the page's last control, as a person goes on with Tab.
    last->setFocus(Qt::TabFocusReason);
    QTest::keyClick(last, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), start) << "after " << describe(last).toStdString() << " Tab reached "
                                                  << describe(QApplication::focusWidget()).toStdString();
    start->grab();
    EXPECT_TRUE(FocusRing::shown(*start));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    StateSelectors& selectors = app.selectors();
    ASSERT_TRUE(waitUntil([&] { return start->shownRunning() && selectors.isStart.value(); }, 30000));
    ASSERT_EQ(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !start->shownRunning() && !selectors.isStart.value(); }, 30000));
    // On from the Start button, Tab goes to the navigation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* after = QApplication::focusWidget();
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->objectName().startsWith(QLatin1String("navDestination_"))) << describe(after).toStdString();
}

// The Start button floats over the end of Home: a control Tab reaches on the page is scrolled
// clear of it, not left beneath it where its focus cannot be seen nor a press be followed.
TEST_F(KeyboardReachTest, TabScrollsEachHomeControlClearOfTheStartButton)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting, QSize(900, 600)));
    QWidget* window = app.window();
    auto* start = settledHome(window, true);
    ASSERT_NE(start, nullptr);
    auto* body = window->findChild<QWidget*>(QStringLiteral("dashboardPage"));
    ASSERT_NE(body, nullptr);

    int onPage = 0;
    for (int i = 0; i < 60; ++i) {
        QWidget* from = QApplication::focusWidget();
        QTest::keyClick(from ? from : window, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (now == start) {
            break;
        }
        if (!now || !body->isAncestorOf(now)) {
            continue;
        }
        ++onPage;
        const QRect control(now->mapTo(window, QPoint()), now->size());
        const QRect button(start->mapTo(window, QPoint()), start->size());
        EXPECT_FALSE(control.intersects(button)) << describe(now).toStdString() << " lies under the Start button";
    }
    EXPECT_GE(onPage, 5);
    EXPECT_EQ(QApplication::focusWidget(), start);
}

// My and, from its tools, the Theme page by keyboard: every Tab stop can be seen and shows the
// focus; none is a scroll area or a container that draws nothing of it.
TEST_F(KeyboardReachTest, MyAndThemePagesHaveNoStopWithoutFocus)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();
    ASSERT_TRUE(signInHasGone(window));
    ASSERT_TRUE(activate(window));
    // Pages slide in and, once they have put up their actions, Home's Start button fades out of
    // the shared scaffold's corner.
    const auto settle = [window] {
        if (Navigator* navigator = window->findChild<Navigator*>()) {
            navigator->finishTransitions();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(waitUntil([window] {
            const QList<FadeScaleBox*> boxes = window->findChildren<FadeScaleBox*>(QStringLiteral("floatingButtonBox"));
            return std::none_of(boxes.begin(), boxes.end(), [](const FadeScaleBox* b) { return b->leavingChild(); });
        }));
        QCoreApplication::processEvents();
    };
    const auto check = [](const QList<Stop>& stops, const char* screen) {
        ASSERT_FALSE(stops.isEmpty()) << screen;
        expectEveryStopShowsItsFocus(stops, screen);
        for (const Stop& stop : stops) {
            EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(stop.widget.data()), nullptr)
                << screen << ": Tab stops on a scroll area: " << stop.name.toStdString();
        }
    };

    auto* my = test::shownChild<QWidget>(window, QStringLiteral("navDestination_profile"));
    ASSERT_NE(my, nullptr);
    QTest::mouseClick(my, Qt::LeftButton);
    auto* entry = test::shownChild<QWidget>(window, QStringLiteral("toolsEntry"));
    ASSERT_NE(entry, nullptr);
    settle();
    check(walkWithTab(window), "my");

    QTest::mouseClick(entry, Qt::LeftButton);
    auto* themeRow = test::shownChild<QWidget>(window, QStringLiteral("themeRow"));
    ASSERT_NE(themeRow, nullptr);
    QTest::mouseClick(themeRow, Qt::LeftButton);
    auto* themePage = test::shownChild<QWidget>(window, QStringLiteral("themeScroll"));
    ASSERT_NE(themePage, nullptr);
    settle();
    check(walkWithTab(window), "theme");
}

// Right to left, in Persian: Tab still reaches the Start button, which shows its ring.
TEST_F(KeyboardReachTest, InPersianTabReachesTheStartButton)
{
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    app.providers().appSetting.update([](AppSettingProps setting) {
        setting.locale = QStringLiteral("fa");
        return std::optional(setting);
    });
    QWidget* window = app.window();
    ASSERT_TRUE(waitUntil([window] { return window->isRightToLeft(); }));
    auto* start = settledHome(window);
    ASSERT_NE(start, nullptr);
    const QList<Stop> stops = walkWithTab(window);
    expectEveryStopShowsItsFocus(stops, "home, Persian");
    ASSERT_TRUE(std::any_of(stops.begin(), stops.end(), [start](const Stop& s) { return s.widget == start; }));
    start->setFocus(Qt::TabFocusReason);
    saveShots(app, QStringLiteral("keys-home-fa"));
}

#endif

}  // namespace
}  // namespace veskar::keyboardreach
