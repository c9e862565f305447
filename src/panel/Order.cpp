#include "panel/Order.h"

#include "panel/PanelTexts.h"
#include "panel/RecordReading.h"

namespace veskar {

using namespace reading;

static Plan orderPlan(const Json& order)
{
    const QString fallbackName = reading::textForm(order, "plan_name").value_or(QString());
    const Json* planValue = json::field(order, "plan");
    Plan p;
    if (planValue && planValue->is_object()) {
        const Json& o = *planValue;
        p.id = lenient(o, "id").value_or(lenient(order, "plan_id").value_or(0));
        p.groupId = lenient(o, "group_id").value_or(0);
        p.show = lenient(o, "show").value_or(0);
        p.renew = lenient(o, "renew").value_or(0);
        p.createdAt = lenient(o, "created_at").value_or(0);
        p.updatedAt = lenient(o, "updated_at").value_or(0);
        p.transferEnable = lenient(o, "transfer_enable");
        p.deviceLimit = lenient(o, "device_limit");
        p.speedLimit = lenient(o, "speed_limit");
        p.sort = lenient(o, "sort");
        readPrices(p, o, lenient);
        p.resetTrafficMethod = lenient(o, "reset_traffic_method");
        p.capacityLimit = lenient(o, "capacity_limit");
        p.content = reading::textForm(o, "content");
        if (auto name = reading::textForm(o, "name")) {
            p.name = *name;
        } else {
            p.name = fallbackName.isEmpty() ? texts::unknownPlan() : fallbackName;
        }
        return p;
    }
    if (!fallbackName.isEmpty()) {
        p.id = lenient(order, "plan_id").value_or(0);
        p.name = fallbackName;
    } else {
        p.name = texts::unknownPlan();
    }
    return p;
}

Order Order::fromJson(const Json& o)
{
    requireObject(o, "order");
    Order r;
    r.inviteUserId = lenient(o, "invite_user_id");
    r.planId = lenient(o, "plan_id").value_or(0);
    r.couponId = lenient(o, "coupon_id");
    r.paymentId = lenient(o, "payment_id");
    r.type = lenient(o, "type").value_or(0);
    r.period = reading::textForm(o, "period").value_or(QString());
    r.tradeNo = reading::textForm(o, "trade_no").value_or(QString());
    r.callbackNo = reading::textForm(o, "callback_no");
    r.totalAmount = lenient(o, "total_amount").value_or(0);
    r.handlingAmount = lenient(o, "handling_amount");
    r.discountAmount = lenient(o, "discount_amount");
    r.surplusAmount = lenient(o, "surplus_amount");
    r.refundAmount = lenient(o, "refund_amount");
    r.balanceAmount = lenient(o, "balance_amount");
    if (const Json* ids = listOrNull(o, "surplus_order_ids")) {
        QList<qint64> list;
        for (const Json& e : *ids) {
            if (auto n = SafeTypeConverter::lenientInt(&e)) {
                list.append(*n);
            }
        }
        r.surplusOrderIds = list;
    }
    r.status = lenient(o, "status").value_or(0);
    r.commissionStatus = lenient(o, "commission_status").value_or(0);
    r.commissionBalance = lenient(o, "commission_balance").value_or(0);
    r.actualCommissionBalance = lenient(o, "actual_commission_balance");
    r.paidAt = lenient(o, "paid_at");
    r.createdAt = lenient(o, "created_at").value_or(0);
    r.updatedAt = lenient(o, "updated_at").value_or(0);
    r.plan = orderPlan(o);
    return r;
}

Json Order::toJson() const
{
    Json o = Json::object();
    o["invite_user_id"] = json::toJson(inviteUserId);
    o["plan_id"] = planId;
    o["coupon_id"] = json::toJson(couponId);
    o["payment_id"] = json::toJson(paymentId);
    o["type"] = type;
    o["period"] = json::str(period);
    o["trade_no"] = json::str(tradeNo);
    o["callback_no"] = json::toJson(callbackNo);
    o["total_amount"] = totalAmount;
    o["handling_amount"] = json::toJson(handlingAmount);
    o["discount_amount"] = json::toJson(discountAmount);
    o["surplus_amount"] = json::toJson(surplusAmount);
    o["refund_amount"] = json::toJson(refundAmount);
    o["balance_amount"] = json::toJson(balanceAmount);
    if (surplusOrderIds) {
        Json ids = Json::array();
        for (qint64 id : *surplusOrderIds) {
            ids.push_back(id);
        }
        o["surplus_order_ids"] = ids;
    } else {
        o["surplus_order_ids"] = nullptr;
    }
    o["status"] = status;
    o["commission_status"] = commissionStatus;
    o["commission_balance"] = commissionBalance;
    o["actual_commission_balance"] = json::toJson(actualCommissionBalance);
    o["paid_at"] = json::toJson(paidAt);
    o["created_at"] = createdAt;
    o["updated_at"] = updatedAt;
    o["plan"] = plan.toJson();
    return o;
}

OrderResponse OrderResponse::fromJson(const Json& object)
{
    OrderResponse response;
    for (const Json& e : requiredList(object, "data")) {
        response.data.append(Order::fromJson(e));
    }
    return response;
}

Json OrderResponse::toJson() const
{
    return reading::dataListToJson(data);
}

OrderDetail OrderDetail::fromJson(const Json& o)
{
    requireObject(o, "order");
    requireObjectOrNull(o, "plan");
    listOrNull(o, "surplus_order_ids");
    OrderDetail r;
    r.type = plain(o, "type").value_or(0);
    r.totalAmount = plain(o, "total_amount").value_or(0);
    r.handlingAmount = plain(o, "handling_amount");
    r.discountAmount = plain(o, "discount_amount");
    r.surplusAmount = plain(o, "surplus_amount");
    r.balanceAmount = plain(o, "balance_amount");
    r.status = plain(o, "status").value_or(0);
    return r;
}

QString OrderDetail::getStatusText() const
{
    switch (status) {
    case 0: return texts::waitingPayment();
    case 1: return texts::openingService();
    case 2: return texts::canceled();
    case 3: return texts::completed();
    case 4: return texts::deduction();
    default: return texts::unknownStatus();
    }
}

}  // namespace veskar
