#include "app/Application.h"
#include "fakes/FakeSecretStore.h"
#include "pages/orders/PaymentPage.h"
#include "pages/plans/PlanDetailPage.h"
#include "panel/ApiService.h"
#include "support/AwaitTask.h"
#include "support/DevPanelProcess.h"
#include "support/SignedInApplication.h"
#include "widgets/FocusRing.h"
#include "widgets/Navigator.h"
#include "widgets/SelectableTile.h"
#include "widgets/SelectableTileGroup.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "support/WidgetNames.h"

#include <gtest/gtest.h>

#include <functional>

namespace veskar::paybykeyboard {
namespace {

#if defined(VESKAR_STANDIN_CORE_EXECUTABLE) && defined(VESKAR_DEV_PANEL_PROGRAM)

using test::describe;

void settle(QWidget* window)
{
    if (Navigator* navigator = window->findChild<Navigator*>()) {
        navigator->finishTransitions();
    }
    QCoreApplication::processEvents();
}

// Presses Tab until the focus is on a widget `wanted` accepts, as a person looks for the next
// control; whether it got there within a round of the window's stops.
bool tabTo(QWidget* window, const std::function<bool(QWidget*)>& wanted, int bound = 80)
{
    for (int i = 0; i < bound; ++i) {
        settle(window);
        QWidget* now = QApplication::focusWidget();
        if (now && now->isVisible() && wanted(now)) {
            return true;
        }
        QTest::keyClick(now ? now : window, Qt::Key_Tab);
    }
    return false;
}

bool named(QWidget* widget, const char* name)
{
    return widget->objectName() == QLatin1String(name);
}

void key(Qt::Key k)
{
    QTest::keyClick(QApplication::focusWidget(), k);
    QCoreApplication::processEvents();
}

QString chosenTile(const SelectableTileGroup* group)
{
    for (const SelectableTile* tile : group->tiles()) {
        if (tile->isSelected()) {
            return tile->objectName();
        }
    }
    return {};
}

// Pictures of the window as it is, light and dark, with the focus where it is.
void saveShots(Application& app, const QString& name)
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
        EXPECT_TRUE(app.window()->grab().save(QStringLiteral(VESKAR_APP_SCREENSHOTS "/") + file)) << file.toStdString();
    }
}

// A plan is bought and paid with the keyboard alone: from Home, Tab to Plans and a plan's Buy,
// on Plan detail Tab to the periods and choose one with the arrows, Tab to Buy now, then on Order
// payment Tab to the methods, choose one with the arrows (which enables Pay now), Tab to Pay
// now and press it; the order is paid.
TEST(PayByKeyboardTest, APlanIsChosenBoughtAndPaidWithKeysAlone)
{
    QTemporaryDir dir;
    FakeSecretStore secrets;
    test::DevPanelProcess panel(QStringLiteral(VESKAR_DEV_PANEL_PROGRAM), QStringLiteral(VESKAR_DEV_PANEL_SEED), {});
    ASSERT_TRUE(panel.isReady()) << "the development panel gave no ready line";
    Application app(test::panelAppOptions(panel, dir.path(), QStringLiteral(VESKAR_STANDIN_CORE_EXECUTABLE), secrets));
    std::optional<QCoro::Task<void>> starting;
    ASSERT_TRUE(test::startsAndSignsInInEnglish(app, panel, starting));
    QWidget* window = app.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    settle(window);

    // Plans, from the navigation.
    ASSERT_TRUE(tabTo(window, [](QWidget* w) { return named(w, "navDestination_plans"); }));
    key(Qt::Key_Space);
    ASSERT_NE(test::shownChild<QWidget>(window, QStringLiteral("planCard2"), 20000), nullptr);
    ASSERT_TRUE(tabTo(window, [](QWidget* w) {
        return named(w, "buyButton") && w->parentWidget() && named(w->parentWidget(), "planCard2");
    })) << "no Tab stop on the second plan's Buy";
    key(Qt::Key_Return);

    // Plan detail: the periods are one stop, the arrows choose.
    QPointer<PlanDetailPage> detail = test::shownChild<PlanDetailPage>(window, {}, 20000);
    ASSERT_NE(detail, nullptr);
    settle(window);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(QApplication::focusWidget()->isVisible()) << describe(QApplication::focusWidget()).toStdString();
    auto* periods = detail->findChild<SelectableTileGroup*>(QStringLiteral("periodTiles"));
    ASSERT_NE(periods, nullptr);
    ASSERT_TRUE(tabTo(window, [periods](QWidget* w) { return w == periods; })) << "the periods are no Tab stop";
    const QString first = chosenTile(periods);
    EXPECT_EQ(first, QStringLiteral("tile_month_price"));
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    EXPECT_EQ(chosenTile(periods), QStringLiteral("tile_quarter_price"));
    EXPECT_EQ(QApplication::focusWidget(), periods);
    SelectableTile* current = periods->current();
    ASSERT_NE(current, nullptr);
    current->grab();
    EXPECT_TRUE(FocusRing::shown(*current)) << "the chosen period shows the focus";
    saveShots(app, QStringLiteral("keys-plan-detail"));
    ASSERT_TRUE(tabTo(window, [](QWidget* w) { return named(w, "buyNowButton"); }));
    key(Qt::Key_Space);

    // Order payment: Pay now waits for a method, which the arrows choose.
    QPointer<PaymentPage> payment = test::shownChild<PaymentPage>(window, {}, 20000);
    ASSERT_NE(payment, nullptr);
    const QString tradeNo = payment->inputs().tradeNo;
    ASSERT_FALSE(tradeNo.isEmpty());
    auto* pay = payment->findChild<QPushButton*>(QStringLiteral("payButton"));
    ASSERT_NE(pay, nullptr);
    auto* methods = payment->findChild<SelectableTileGroup*>(QStringLiteral("methodTiles"));
    ASSERT_NE(methods, nullptr);
    ASSERT_TRUE(waitUntil([methods] { return methods->tiles().size() == 3; }, 20000));
    settle(window);
    EXPECT_FALSE(pay->isEnabled());
    ASSERT_TRUE(tabTo(window, [methods](QWidget* w) { return w == methods; })) << "the methods are no Tab stop";
    EXPECT_EQ(chosenTile(methods), QString());
    // The first method is the current one; Down moves the choice to the second, and the third.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    EXPECT_EQ(chosenTile(methods), QStringLiteral("method3"));
    EXPECT_TRUE(pay->isEnabled()) << "a method chosen by keys enables Pay now";
    saveShots(app, QStringLiteral("keys-order-payment"));
    ASSERT_TRUE(tabTo(window, [pay](QWidget* w) { return w == pay; }));
    key(Qt::Key_Space);
    // The balance pays at once: the order is paid and the window goes back to where it began. A
    // change of plan asks first; the question is answered by keys too.
    const auto paid = [&] {
        return awaitTask(app.api().checkOrderStatus(tradeNo)) == 3;
    };
    const auto asked = [&] {
        QWidget* question = window->findChild<QWidget*>(QStringLiteral("messageDialog"));
        return question && question->isVisible();
    };
    ASSERT_TRUE(waitUntil([&] { return asked() || paid(); }, 20000)) << "the order was not paid";
    if (asked()) {
        ASSERT_TRUE(tabTo(window, [](QWidget* w) { return named(w, "confirmButton"); }));
        key(Qt::Key_Space);
        ASSERT_TRUE(waitUntil(paid, 20000)) << "the order was not paid";
    }
    EXPECT_TRUE(waitUntil([&] { return !payment || !payment->isVisible(); }, 20000));
}

#endif

}  // namespace
}  // namespace veskar::paybykeyboard
