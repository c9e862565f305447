#include "app/Application.h"
#include "app/HomePages.h"
#include "control/AppController.h"
#include "control/StateProviders.h"
#include "fakes/FakeSecretStore.h"
#include "l10n/AppLocalizations.h"
#include "pages/account/AccountPage.h"
#include "pages/auth/AuthField.h"
#include "pages/auth/LoginPage.h"
#include "pages/editor/CodeEditorControl.h"
#include "pages/editor/EditorPage.h"
#include "pages/home/Navigation.h"
#include "pages/orders/OrderListPage.h"
#include "pages/orders/PaymentPage.h"
#include "pages/profiles/EditProfilePage.h"
#include "pages/profiles/ProfilesListView.h"
#include "pages/profiles/ProfilesPage.h"
#include "pages/shared/AuthSubmitButton.h"
#include "panel/ApiService.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/CommonPopupMenu.h"
#include "widgets/IconButton.h"
#include "widgets/ListItem.h"
#include "widgets/LoadStateView.h"
#include "widgets/MessageDialog.h"
#include "widgets/Navigator.h"
#include "widgets/Route.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace veskar {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

// Whether a press at the widget's centre reaches it: nothing else lies over it.
bool liesOnTop(QWidget* window, QWidget* widget)
{
    // Null counts as unreachable, so a QPointer whose widget has been deleted can be passed in.
    // isVisible() alone would not do: a widget covered by another page still reports itself
    // visible.
    if (!widget || !widget->isVisible()) {
        return false;
    }
    // childAt() expects window coordinates, hence the mapping, and returns the deepest visible
    // child there, or null where there is none. A button scrolled out of its viewport therefore
    // fails too, because the hit is some other widget or none.
    QWidget* hit = window->childAt(widget->mapTo(window, widget->rect().center()));
    // A page is mostly covered by its own children, so a hit on a descendant counts as a hit on
    // the widget itself.
    return hit && (hit == widget || widget->isAncestorOf(hit));
}

// Saves two pictures per call: "x" gives x-light.png and x-dark.png. The theme is not put back, so
// the application stays dark after the call.
void saveShots(Application& app, const QString& name)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        app.providers().themeSetting.update([mode](const ThemeProps& t) -> std::optional<ThemeProps> {
            ThemeProps next = t;
            next.themeMode = mode;
            return next;
        });
        // The condition can never hold, so the wait runs to its limit while events are handled;
        // its result is of no interest.
        waitUntil([] { return false; }, 300);  // the pages take the theme
        // A theme change must not be pictured halfway through a page transition. Without a
        // navigator there is nothing to finish and the picture is taken as it is.
        if (Navigator* navigator = app.window()->findChild<Navigator*>()) {
            navigator->finishTransitions();
        }
        const QString file =
            name + (mode == ThemeMode::dark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png"));
        // A picture that cannot be written fails the test but does not stop it, so the other theme
        // is still tried. The folder macro must be a string literal, as it is joined to "/" by the
        // compiler.
        EXPECT_TRUE(app.window()->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/") + file)) << file.toStdString();
    }
}

// One window size to run the layer tests in. The name becomes part of the test name and of the
// picture files, so it has to be unique among the forms and hold only characters that GoogleTest
// accepts in a name.
struct Form {
    const char* name;
    QSize size;
};

class LayersReachTest : public testing::TestWithParam<Form> { };

// Pay on a waiting order of the order list, which the account centre opens as a side sheet (a
// page in the narrow view), opens the payment page over the list, not beneath it.
TEST_P(LayersReachTest, PayInTheOrderListOpensThePaymentPageOverIt)
{
    const Form& form = GetParam();
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    // Kept here so that the start task can outlive the helper's call. Being declared after app, it
    // is destroyed before it, and app in turn goes before the panel, secrets and directory it was
    // given.
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting, form.size));
    QWidget* window = app.window();
    // The order is placed through the API, not the pages, so that the list opened below has an
    // unpaid order with a Pay button.
    const QString tradeNo = awaitTask(app.api().createOrder(2, QStringLiteral("month_price"), std::nullopt));
    ASSERT_FALSE(tradeNo.isEmpty());

    auto* account = test::shownChild<QWidget>(window, QStringLiteral("navDestination_profile"));
    ASSERT_NE(account, nullptr);
    QTest::mouseClick(account, Qt::LeftButton);
    auto* page = test::shownChild<AccountPage>(window);
    ASSERT_NE(page, nullptr);
    auto* view = page->findChild<LoadStateView*>();
    // The account entries are looked up only after the page has left its loading state.
    ASSERT_TRUE(waitUntil([view] { return view->state() == LoadStateView::State::content; }, 10000));
    auto* ordersEntry = test::shownChild<ListItem>(page, QStringLiteral("ordersEntry"));
    ASSERT_NE(ordersEntry, nullptr);
    ordersEntry->activate();
    QPointer<OrderListPage> orders = test::shownChild<OrderListPage>(window);
    ASSERT_NE(orders, nullptr);
    Navigator* navigator = Navigator::rootOf(orders);
    // The waiting order's Pay button once the list has loaded, scrolled into sight.
    QPointer<QPushButton> pay;
    // The whole search is repeated on each poll, because the list may still be loading or may
    // replace its buttons while events run.
    ASSERT_TRUE(waitUntil(
        [&] {
            navigator->finishTransitions();
            // Forgets the button of the previous poll, so one that has since been hidden cannot be
            // pressed. If several are visible, the last one found is used.
            pay = nullptr;
            for (QPushButton* button : orders->findChildren<QPushButton*>(QStringLiteral("orderPay"))) {
                if (button->isVisible()) {
                    pay = button;
                }
            }
            if (!pay) {
                return false;
            }
            // A button below the visible part of the list would fail the hit test, so it is
            // scrolled into view before being judged.
            if (auto* scroll = orders->findChild<QScrollArea*>()) {
                scroll->ensureWidgetVisible(pay);
            }
            return liesOnTop(window, pay);
        },
        10000));

    QTest::mouseClick(pay, Qt::LeftButton);
    QPointer<PaymentPage> payment = test::shownChild<PaymentPage>(window);
    ASSERT_NE(payment, nullptr);
    navigator->finishTransitions();
    EXPECT_TRUE(liesOnTop(window, payment)) << "the payment page lies over the order list";
    // This also holds if the list has deleted or hidden the button meanwhile, since liesOnTop()
    // answers false for both.
    EXPECT_FALSE(liesOnTop(window, pay)) << "a second press cannot reach Pay and stack another payment page";
    EXPECT_EQ(navigator->topPage(), Route::of(payment));
    saveShots(app, QStringLiteral("layers-payment-over-orders-") + QString::fromUtf8(form.name));

    // Back leaves the payment page and shows the order list again.
    EXPECT_TRUE(navigator->maybePop());
    navigator->finishTransitions();
    // A closed page may be deleted or merely hidden; either counts as gone.
    ASSERT_TRUE(waitUntil([&] { return !payment || !payment->isVisible(); }, 10000));
    ASSERT_TRUE(orders);
    // The buttons are looked up afresh instead of reusing pay, as the list may have rebuilt them
    // while it was covered. One reachable button is enough.
    EXPECT_TRUE(waitUntil(
        [&] {
            navigator->finishTransitions();
            const QList<QPushButton*> buttons = orders->findChildren<QPushButton*>(QStringLiteral("orderPay"));
            return std::any_of(buttons.begin(), buttons.end(),
                [&](QPushButton* button) { return liesOnTop(window, button); });
        },
        10000));
}

// The configuration editor, opened from the edit-profile sheet (a page in the narrow view), lies
// over it and its Save hands the text back to the page; Escape on the page with a changed file
// asks before the change is dropped.
TEST_P(LayersReachTest, TheEditorOpensOverTheEditPageWhichAsksBeforeEscapeDropsTheChange)
{
    const Form& form = GetParam();
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting, form.size));
    QWidget* window = app.window();
    ASSERT_FALSE(app.providers().profiles.value().isEmpty());
    const QString id = app.providers().profiles.value().first().id;

    // The profiles page as the home navigation registers it; this build's navigation lists no
    // entry for it, so it is opened as a page of the window.
    const QList<NavigationItem> items = app.navigation().getItems(false);
    // Entries are matched by label, so the test does not depend on their order in the navigation.
    const auto entry = std::find_if(items.begin(), items.end(),
        [](const NavigationItem& item) { return item.label == PageLabel::profiles; });
    ASSERT_NE(entry, items.end());
    Navigator* root = window->findChild<Navigator*>();
    ASSERT_NE(root, nullptr);
    auto showing = root->pushPage((*entry->fragment)(nullptr));
    auto* profiles = test::shownChild<ProfilesPage>(window);
    ASSERT_NE(profiles, nullptr);
    ProfilesListView& list = profiles->list();
    // The rectangle stays empty until the card is there, so this waits for the list to show the
    // profile.
    ASSERT_TRUE(waitUntil([&] { return !list.menuRect(id).isEmpty(); }, 10000));
    const QPoint menuAt = list.menuRect(id).center();
    // The card's menu spot is a rectangle in the list and not a widget of its own, so press and
    // release go to the viewport at the rectangle's centre.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, menuAt);
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, menuAt);
    QPointer<CommonPopupMenu> menu = test::shownChild<CommonPopupMenu>(window, QStringLiteral("profileMenu"));
    ASSERT_NE(menu, nullptr);
    menu->trigger(0);  // Edit
    QPointer<EditProfilePage> edit = test::shownChild<EditProfilePage>(window);
    ASSERT_NE(edit, nullptr);
    Navigator* navigator = Navigator::rootOf(edit);
    navigator->finishTransitions();
    // The card's menu is gone, also from the blurred picture behind the sheet.
    EXPECT_TRUE(waitUntil([&] { return !menu || !menu->isVisible(); }, 1000));
    saveShots(app, QStringLiteral("layers-edit-sheet-") + QString::fromUtf8(form.name));
    auto* editChip = test::shownChild<QAbstractButton>(edit, QStringLiteral("editFileChip"));
    ASSERT_NE(editChip, nullptr);
    editChip->click();
    QPointer<EditorPage> editor = test::shownChild<EditorPage>(window);
    ASSERT_NE(editor, nullptr);
    navigator->finishTransitions();
    EXPECT_TRUE(liesOnTop(window, editor)) << "the editor lies over the edit page";
    EXPECT_FALSE(liesOnTop(window, editChip)) << "a second click cannot stack another editor";
    saveShots(app, QStringLiteral("layers-editor-over-edit-") + QString::fromUtf8(form.name));

    editor->editor().appendTyped(QStringLiteral("# checked by the core\n"));
    auto* save = test::shownChild<IconButton>(window, QStringLiteral("saveAction"));
    ASSERT_NE(save, nullptr);
    save->click();
    // The editor closing is the sign that the save went through; a text that was refused would
    // leave it open until the limit runs out.
    ASSERT_TRUE(waitUntil([&] { return !editor || !editor->isVisible(); }, 20000)) << "the core took the text";
    ASSERT_TRUE(edit);
    // The saved text is only pending on the edit page at this point. That pending file is what
    // makes Escape ask below, so this has to hold before the key is sent.
    EXPECT_TRUE(waitUntil([&] { return edit->hasPendingFile(); }, 10000));
    navigator->finishTransitions();
    EXPECT_TRUE(liesOnTop(window, editChip));

    // Escape with the changed file asks first, as the page's own close control does.
    QTest::keyClick(edit, Qt::Key_Escape);
    QPointer<MessageDialog> asking = test::shownChild<MessageDialog>(window);
    ASSERT_NE(asking, nullptr) << "Escape asks before the change is dropped";
    EXPECT_EQ(asking->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(), appLocalizations().fileIsUpdate());
    // While the question is open the edit page must still be there with its route open: asking
    // alone closes nothing.
    EXPECT_TRUE(edit && Route::of(edit) && Route::of(edit)->isOpen());
    QTest::mouseClick(asking->findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !edit || !edit->isVisible(); }, 10000)) << "declined: the page goes unsaved";
}

// The sign-in button turns busy while the account is checked: the focus waits and comes back
// to it after a failed sign-in, instead of resting on the next control ("Register account").
TEST(LayersFocusReachTest, AFailedSignInGivesTheFocusBackToTheSignInButton)
{
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    // Start-up is done step by step here, since the test has to stop at the sign-in page instead
    // of signing in. An empty result means that nothing stands in the way of the instance lock.
    ASSERT_EQ(app.takeInstanceLock(), std::nullopt);
    registerHomePages(app);
    // The spy is connected before start() is called, so a signal sent early in the start is not
    // missed.
    QSignalSpy started(&app, &Application::started);
    auto starting = app.start();
    ASSERT_TRUE(started.wait(30000));
    ASSERT_TRUE(test::reachesSignIn(app));
    app.providers().appSetting.update([](AppSettingProps setting) {
        setting.locale = QStringLiteral("en");
        return std::optional(setting);
    });
    QWidget* window = app.window();
    // Qt reports a focus widget only for an active window, so every focus check below depends on
    // this.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* login = test::shownChild<LoginPage>(window);
    ASSERT_NE(login, nullptr);
    login->emailField()->edit()->setText(panel.account().email);
    // The address is that of a real panel account, so the password is what makes the sign-in fail.
    login->passwordField()->edit()->setText(QStringLiteral("not the password"));
    AuthSubmitButton* button = login->loginButton();
    button->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Space);
    // Checked straight after the key, without a wait: the button must turn busy within the press
    // itself.
    ASSERT_TRUE(button->isBusy());
    auto* registerLink = login->findChild<QPushButton*>(QStringLiteral("registerLink"));
    EXPECT_NE(QApplication::focusWidget(), registerLink) << "busy: the focus does not pass on";
    ASSERT_TRUE(waitUntil([&] { return !button->isBusy(); }, 20000));
    // No further wait is allowed: the focus has to be back by the time the button is seen to be no
    // longer busy.
    EXPECT_EQ(QApplication::focusWidget(), button);
}

// Two layer tests in two sizes make four runs, with names ending in /wide and /narrow. The 1100
// wide window opens the sheets, the 560 wide one shows them as pages.
INSTANTIATE_TEST_SUITE_P(Forms, LayersReachTest,
    testing::Values(Form{"wide", QSize(1100, 860)}, Form{"narrow", QSize(560, 900)}),
    [](const auto& shown) { return std::string(shown.param.name); });

#endif

}  // namespace
}  // namespace veskar
