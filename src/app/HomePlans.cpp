#include "app/HomePlans.h"

#include "app/Application.h"
#include "app/HomeAreas.h"
#include "app/RouteNames.h"
#include "pages/dashboard/ProxySelectorRules.h"
#include "pages/home/HomePage.h"
#include "pages/orders/OrderListPage.h"
#include "pages/orders/PaymentPage.h"
#include "pages/plans/PlanDetailOpening.h"
#include "pages/plans/PlanListPage.h"
#include "panel/ApiService.h"
#include "panel/PaymentSuccessNotifier.h"
#include "state/AppController.h"
#include "state/StateSelectors.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"
#include "widgets/ScreenServices.h"

namespace veskar {

HomePlans::HomePlans(Application& application)
    : m_application(application), m_context{application.screens(), application.selectors(), *this,
                                      application.subscribeInfo(),
                                      OrdersContext{application.screens(), *this, *this, {}}}
{ }

HomePlans::~HomePlans() = default;

QCoro::Task<PlanResponse> HomePlans::fetchPlans()
{
    return m_application.api().fetchPlans();
}

QCoro::Task<PlanDetail> HomePlans::fetchPlanDetail(qint64 planId)
{
    return m_application.api().fetchPlanDetail(planId);
}

QCoro::Task<Coupon> HomePlans::checkCoupon(QString code, qint64 planId)
{
    return m_application.api().checkCoupon(std::move(code), planId);
}

QCoro::Task<QString> HomePlans::createOrder(qint64 planId, QString period, std::optional<QString> couponCode)
{
    return m_application.api().createOrder(planId, std::move(period), std::move(couponCode));
}

QCoro::Task<QList<Order>> HomePlans::fetchOrders()
{
    auto fetching = m_application.api().fetchOrders();
    OrderResponse response = co_await std::move(fetching);
    co_return response.data;
}

QCoro::Task<OrderDetail> HomePlans::fetchOrderDetail(QString tradeNo)
{
    return m_application.api().fetchOrderDetail(std::move(tradeNo));
}

QCoro::Task<QList<PaymentMethod>> HomePlans::fetchPaymentMethods()
{
    return m_application.api().fetchPaymentMethods();
}

QCoro::Task<PaymentResult> HomePlans::submitPayment(QString tradeNo, qint64 methodId)
{
    return m_application.api().submitPayment(std::move(tradeNo), methodId);
}

QCoro::Task<qint64> HomePlans::checkOrderStatus(QString tradeNo)
{
    return m_application.api().checkOrderStatus(std::move(tradeNo));
}

QCoro::Task<bool> HomePlans::cancelOrder(QString tradeNo)
{
    return m_application.api().cancelOrder(std::move(tradeNo));
}

void HomePlans::openPayment(QWidget*, const OrdersRules::PaymentInputs& inputs)
{
    push(m_application.routes(), RouteNames::payment, inputs);
}

void HomePlans::paymentSucceeded()
{
    m_application.payments().notifyPaymentSuccess();
}

void HomePlans::returnToFirstRoute(QWidget* context)
{
    NamedRoutes::popToFirst(context ? Navigator::rootOf(context) : nullptr);
}

void addPlanListRoute(NamedRoutes& routes, AppController& controller, const StateSelectors& selectors)
{
    add(routes, RouteNames::plans, [&controller, &selectors]() -> QWidget* {
        QList<PageLabel> labels;
        for (const NavigationItem& item : selectors.homeState.value().navigationItems) {
            labels.append(item.label);
        }
        if (const std::optional<int> index = ProxySelectorRules::plansPageIndex(labels)) {
            controller.toPage(*index);
        }
        return nullptr;
    });
}

namespace {

void addPlansRoutes(Application& application)
{
    NamedRoutes& routes = application.routes();
    addPlanListRoute(routes, application.controller(), application.selectors());
    add(routes, RouteNames::planDetail, [&application, &routes](const qint64& planId) -> QWidget* {
        // Every screen that asks for a plan lies on the home page: once a sign-out has taken
        // that away, the fetched plan shows nothing.
        openPlanDetailFor(application.homePage(), application.areas().plans().context(), planId,
            [&routes] { push(routes, RouteNames::plans); });
        return nullptr;
    });
    add(routes, RouteNames::orders, [&application]() -> QWidget* {
        OrderListPage::open(application.navigator(), application.areas().plans().orders());
        return nullptr;
    });
    add(routes, RouteNames::payment, [&application](const OrdersRules::PaymentInputs& inputs) -> QWidget* {
        PaymentPage::open(application.navigator(), application.areas().plans().orders(), inputs);
        return nullptr;
    });
}

}  // namespace

void registerPlansPage(Application& application)
{
    application.navigation().registerPage(PageLabel::plans, [&application](QWidget* parent) -> QWidget* {
        return new PlanListPage(application.areas().plans().context(), parent);
    });
    // The window's named pages exist once the application has started.
    QObject::connect(&application, &Application::started, &application,
        [&application] { addPlansRoutes(application); });
}

}  // namespace veskar
