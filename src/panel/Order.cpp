/*
 * Converts the panel's orders between JSON and records. `Order` is read leniently through `kOrder`
 * and then gets its plan from `orderPlan`, which the table leaves out of reading. `OrderResponse`
 * is the strict reading around a required list, and `OrderDetail` is a smaller record that checks
 * some members without storing them and turns its status into a text.
 */
#include "panel/Order.h"

#include "model/FieldTable.h"
#include "panel/PanelTexts.h"

namespace veskar {

namespace {

/// The plan of an order: read leniently from "plan" when that is an object, otherwise made from
/// the order's "plan_id" and "plan_name".
Plan orderPlan(const Json& order)
{
    const Json* planName = json::field(order, "plan_name");
    const QString fallbackName = planName ? json::textForm(*planName) : QString();
    const qint64 orderPlanId = json::lenientInteger(json::field(order, "plan_id")).value_or(0);
    const Json* planValue = json::field(order, "plan");
    Plan p;
    if (planValue && planValue->is_object()) {
        p = Plan::leniently(*planValue);
        // Asks the raw JSON instead of `p.id`, since the id in the record does not show whether
        // the panel sent one. With plan_id 7 and a plan object that has no readable id, the plan
        // gets id 7.
        if (!json::lenientInteger(json::field(*planValue, "id"))) {
            p.id = orderPlanId;
        }
        // Replaced only when the member is not found: first by "plan_name", then by the localized
        // text for an unknown plan.
        if (!json::field(*planValue, "name")) {
            p.name = fallbackName.isEmpty() ? texts::unknownPlan() : fallbackName;
        }
        return p;
    }
    // Without a plan object, the order's plan id is taken over only together with a name. With
    // plan_id 7 and no plan_name, the plan keeps its default id and the unknown-plan text, while
    // `Order::planId` still holds 7.
    if (!fallbackName.isEmpty()) {
        p.id = orderPlanId;
        p.name = fallbackName;
    } else {
        p.name = texts::unknownPlan();
    }
    return p;
}

// The ids of the orders whose surplus this order used; ids that cannot be read are dropped.
QList<qint64> surplusOrderIds(const Json& v, std::string_view key)
{
    QList<qint64> ids;
    for (const Json& e : json::memberList(v, key)) {
        if (auto n = json::lenientInteger(&e)) {
            ids.append(*n);
        }
    }
    return ids;
}

// One table serves reading and writing, so changing a member name here changes both directions.
// The surplus ids are wrapped in an optional to fit their field, so an empty list is held as an
// empty list and not as none.
constexpr auto kOrder = json::fieldTable<Order>("order", json::field("invite_user_id", &Order::inviteUserId),
    json::field("plan_id", &Order::planId), json::field("coupon_id", &Order::couponId),
    json::field("payment_id", &Order::paymentId), json::field("type", &Order::type),
    json::field("period", &Order::period), json::field("trade_no", &Order::tradeNo),
    json::field("callback_no", &Order::callbackNo), json::field("total_amount", &Order::totalAmount),
    json::field("handling_amount", &Order::handlingAmount), json::field("discount_amount", &Order::discountAmount),
    json::field("surplus_amount", &Order::surplusAmount), json::field("refund_amount", &Order::refundAmount),
    json::field("balance_amount", &Order::balanceAmount),
    json::field("surplus_order_ids", &Order::surplusOrderIds).readWith([](const Json& v, std::string_view key) {
        return std::optional(surplusOrderIds(v, key));
    }),
    json::field("status", &Order::status), json::field("commission_status", &Order::commissionStatus),
    json::field("commission_balance", &Order::commissionBalance),
    json::field("actual_commission_balance", &Order::actualCommissionBalance), json::field("paid_at", &Order::paidAt),
    json::field("created_at", &Order::createdAt), json::field("updated_at", &Order::updatedAt),
    json::field("plan", &Order::plan).notRead());

constexpr auto kOrderResponse =
    json::fieldTable<OrderResponse>("OrderResponse", json::field("data", &OrderResponse::data).isRequired());

constexpr auto kOrderDetail = json::fieldTable<OrderDetail>("order", json::field("type", &OrderDetail::type),
    json::field("total_amount", &OrderDetail::totalAmount),
    json::field("handling_amount", &OrderDetail::handlingAmount),
    json::field("discount_amount", &OrderDetail::discountAmount),
    json::field("surplus_amount", &OrderDetail::surplusAmount),
    json::field("balance_amount", &OrderDetail::balanceAmount), json::field("status", &OrderDetail::status));

}  // namespace

Order Order::fromJson(const Json& o)
{
    // The table does not read `plan`, so without the second step the order would carry a
    // default-made plan.
    Order r = kOrder.read<json::Lenient>(o);
    r.plan = orderPlan(o);
    return r;
}

Json Order::toJson() const
{
    return kOrder.write(*this);
}

OrderResponse OrderResponse::fromJson(const Json& object)
{
    OrderResponse response;
    kOrderResponse.readInto<json::PanelStrict>(object, response);
    return response;
}

Json OrderResponse::toJson() const
{
    return kOrderResponse.write(*this);
}

OrderDetail OrderDetail::fromJson(const Json& o)
{
    // These checks come before the table and their results are not kept: "plan" and
    // "surplus_order_ids" have no field in `OrderDetail`, yet they are still checked for being an
    // object and a list.
    json::memberObject(o, "order");
    json::checkField(o, "plan", json::memberObject<Json>);
    json::checkField(o, "surplus_order_ids", json::memberList<Json>);
    return kOrderDetail.read<json::Plain>(o);
}

QString OrderDetail::getStatusText() const
{
    // Status 0 is also the field's default, so a detail with no status set reads as waiting for
    // payment. Numbers outside 0 to 4, negative ones included, give the unknown text.
    switch (status) {
    case 0:
        return texts::waitingPayment();
    case 1:
        return texts::openingService();
    case 2:
        return texts::canceled();
    case 3:
        return texts::completed();
    case 4:
        return texts::deduction();
    default:
        return texts::unknownStatus();
    }
}

}  // namespace veskar
