/*
 * Serves the plan and order screens by passing their requests to the panel client, and opens those
 * screens through the window's named routes. One object stands behind both contexts: it answers as
 * plan panel, order panel and order actions. The route handlers keep references to it and to the
 * routes, so both must outlive the registration.
 */
#include "app/HomePlans.h"

#include "app/HomeLoading.h"
#include "app/RouteNames.h"
#include "control/AppController.h"
#include "control/StateSelectors.h"
#include "pages/dashboard/ProxySelectorRules.h"
#include "pages/home/HomePage.h"
#include "pages/orders/OrderListPage.h"
#include "pages/orders/PaymentPage.h"
#include "pages/plans/PlanDetailOpening.h"
#include "panel/ApiService.h"
#include "panel/PaymentSuccessNotifier.h"
#include "widgets/NamedRoutes.h"
#include "widgets/Navigator.h"
#include "widgets/ScreenServices.h"

namespace veskar {

// The context comes last and is given this object three times: once as the plan panel, then twice
// inside the orders context, as its panel and its actions.
HomePlans::HomePlans(Parts parts)
    : m_api(parts.api), m_controller(parts.controller), m_selectors(parts.selectors), m_payments(parts.payments),
      m_home(parts.home), m_navigator(parts.navigator),
      m_routes(parts.routes), m_context{parts.screens, parts.selectors, *this, parts.subscribeInfo,
                                  OrdersContext{parts.screens, *this, *this, {}}}
{ }

HomePlans::~HomePlans() = default;

QCoro::Task<PlanResponse> HomePlans::fetchPlans()
{
    return m_api.fetchPlans();
}

QCoro::Task<PlanDetail> HomePlans::fetchPlanDetail(qint64 planId)
{
    return m_api.fetchPlanDetail(planId);
}

QCoro::Task<Coupon> HomePlans::checkCoupon(QString code, qint64 planId)
{
    return m_api.checkCoupon(std::move(code), planId);
}

QCoro::Task<QString> HomePlans::createOrder(qint64 planId, QString period, std::optional<QString> couponCode)
{
    return m_api.createOrder(planId, std::move(period), std::move(couponCode));
}

QCoro::Task<QList<Order>> HomePlans::fetchOrders()
{
    auto fetching = m_api.fetchOrders();
    // The screens take a plain list, so the response is awaited here and unwrapped; an exception
    // from the request passes through to the caller.
    OrderResponse response = co_await std::move(fetching);
    co_return response.data;
}

QCoro::Task<OrderDetail> HomePlans::fetchOrderDetail(QString tradeNo)
{
    return m_api.fetchOrderDetail(std::move(tradeNo));
}

QCoro::Task<QList<PaymentMethod>> HomePlans::fetchPaymentMethods()
{
    return m_api.fetchPaymentMethods();
}

QCoro::Task<PaymentResult> HomePlans::submitPayment(QString tradeNo, qint64 methodId)
{
    return m_api.submitPayment(std::move(tradeNo), methodId);
}

QCoro::Task<qint64> HomePlans::checkOrderStatus(QString tradeNo)
{
    return m_api.checkOrderStatus(std::move(tradeNo));
}

QCoro::Task<bool> HomePlans::cancelOrder(QString tradeNo)
{
    return m_api.cancelOrder(std::move(tradeNo));
}

void HomePlans::openPayment(QWidget*, const OrdersRules::PaymentInputs& inputs)
{
    // The widget is ignored: the push leads to the payment handler registered below, which opens
    // the page on the stored navigator with these same inputs.
    push(m_routes, RouteNames::payment, inputs);
}

void HomePlans::paymentSucceeded()
{
    m_payments.notifyPaymentSuccess();
}

void HomePlans::returnToFirstRoute(QWidget* context)
{
    // Without a widget there is no navigator to look up, so null is passed on and rootOf is not
    // called.
    NamedRoutes::popToFirst(context ? Navigator::rootOf(context) : nullptr);
}

void addPlanListRoute(NamedRoutes& routes, AppController& controller, const StateSelectors& selectors)
{
    // The plan list is a page of the home navigation, so this route switches to that page instead
    // of stacking a new one.
    add(routes, RouteNames::plans, [&controller, &selectors]() -> QWidget* {
        QList<PageLabel> labels;
        // Labels are copied in navigation order, so a position in the list is also the page number
        // toPage takes: with dashboard, plans, profile, the plans label stands at 1. The state is
        // read at each opening, so the position follows changes to the navigation.
        for (const NavigationItem& item : selectors.homeState.value().navigationItems) {
            labels.append(item.label);
        }
        // With no index found, the route does nothing and the current page stays.
        if (const std::optional<int> index = ProxySelectorRules::plansPageIndex(labels)) {
            controller.toPage(*index);
        }
        return nullptr;
    });
}

void registerPlansRoutes(HomePlans& plans, NamedRoutes& routes)
{
    addPlanListRoute(routes, plans.controller(), plans.selectors());
    // The last argument lets the detail opening send the user to the plan list; it pushes the
    // plans route, which ends in the handler registered just above.
    add(routes, RouteNames::planDetail, [&plans, &routes](const qint64& planId) -> QWidget* {
        // Every screen that asks for a plan lies on the home page: once a sign-out has taken
        // that away, the fetched plan shows nothing.
        openPlanDetailFor(plans.home().page(), plans.context(), planId, [&routes] { push(routes, RouteNames::plans); });
        return nullptr;
    });
    add(routes, RouteNames::orders, [&plans]() -> QWidget* {
        // The navigator is asked for at each opening, since the guarded pointer behind it turns
        // null once the navigator is deleted.
        OrderListPage::open(plans.navigator(), plans.orders());
        return nullptr;
    });
    add(routes, RouteNames::payment, [&plans](const OrdersRules::PaymentInputs& inputs) -> QWidget* {
        PaymentPage::open(plans.navigator(), plans.orders(), inputs);
        return nullptr;
    });
}

}  // namespace veskar
