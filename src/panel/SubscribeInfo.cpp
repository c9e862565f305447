#include "panel/SubscribeInfo.h"

#include "panel/PanelTexts.h"
#include "panel/RecordReading.h"
#include "panel/SafeTypeConverter.h"

namespace veskar {

SubscribePlan SubscribePlan::empty()
{
    return SubscribePlan{0, texts::unknownPlan(), std::nullopt};
}

SubscribePlan SubscribePlan::fromJson(const Json& object)
{
    try {
        SubscribePlan plan;
        plan.id = SafeTypeConverter::safeToInt(json::field(object, "id")).value_or(0);
        plan.name = SafeTypeConverter::safeToString(json::field(object, "name")).value_or(texts::unknownPlan());
        plan.monthPrice = SafeTypeConverter::safeToInt(json::field(object, "month_price"));
        return plan;
    } catch (const std::exception&) {
        return empty();
    }
}

Json SubscribePlan::toJson() const
{
    Json o = Json::object();
    o["id"] = id;
    o["name"] = json::str(name);
    o["month_price"] = json::toJson(monthPrice);
    return o;
}

SubscribeInfo SubscribeInfo::empty()
{
    return SubscribeInfo{};
}

SubscribeInfo SubscribeInfo::fromJson(const Json& object)
{
    try {
        SubscribeInfo info;
        if (object.is_object() && object.contains("plan_id")) {
            const Json& raw = object.at("plan_id");
            if (raw.is_null()) {
                info.hasResolvedPlanId = true;
            } else if (auto id = SafeTypeConverter::safeToInt(&raw)) {
                info.hasResolvedPlanId = true;
                info.planId = id;
            }
        }
        info.expiredAt = SafeTypeConverter::safeToInt(json::field(object, "expired_at"));
        info.u = SafeTypeConverter::safeToInt(json::field(object, "u")).value_or(0);
        info.d = SafeTypeConverter::safeToInt(json::field(object, "d")).value_or(0);
        info.transferEnable = SafeTypeConverter::safeToInt(json::field(object, "transfer_enable")).value_or(0);
        info.subscribeUrl = SafeTypeConverter::safeToString(json::field(object, "subscribe_url"));
        info.resetDay = SafeTypeConverter::safeToInt(json::field(object, "reset_day"));
        if (auto planObject = SafeTypeConverter::safeToMap(json::field(object, "plan"))) {
            info.plan = SubscribePlan::fromJson(*planObject);
        } else if (info.planId && *info.planId > 0) {
            info.plan = SubscribePlan{*info.planId, texts::unknownPlan(), std::nullopt};
        } else {
            info.plan = SubscribePlan::empty();
        }
        return info;
    } catch (const std::exception&) {
        return empty();
    }
}

Json SubscribeInfo::toJson() const
{
    Json o = Json::object();
    o["expired_at"] = json::toJson(expiredAt);
    o["u"] = u;
    o["d"] = d;
    o["transfer_enable"] = transferEnable;
    o["plan_id"] = json::toJson(planId);
    o["has_resolved_plan_id"] = hasResolvedPlanId;
    o["plan"] = plan.toJson();
    o["subscribe_url"] = json::toJson(subscribeUrl);
    o["reset_day"] = json::toJson(resetDay);
    return o;
}

bool SubscribeInfo::isExpired(const Clock& clock) const
{
    return expiredAt && *expiredAt < clock.nowMs() / 1000;
}

bool SubscribeInfo::isTrafficExhausted() const
{
    // The counts come from the panel: add them without overflowing (a sum past the range is
    // certainly at or over the allowance).
    qint64 used = 0;
    if (__builtin_add_overflow(u, d, &used)) {
        return transferEnable >= 1 && u > 0;
    }
    return transferEnable >= 1 && used >= transferEnable;
}

bool SubscribeInfo::hasPlan() const
{
    return (planId && *planId >= 1) || plan.id >= 1;
}

qint64 SubscribeInfo::planIdOrZero() const
{
    if (planId && *planId >= 1) {
        return *planId;
    }
    return plan.id >= 1 ? plan.id : 0;
}

SubscribeResponse SubscribeResponse::fromJson(const Json& object)
{
    auto data = SafeTypeConverter::safeToMap(json::field(object, "data"));
    if (!data) {
        return SubscribeResponse{SubscribeInfo::empty()};
    }
    return SubscribeResponse{SubscribeInfo::fromJson(*data)};
}

Json SubscribeResponse::toJson() const
{
    Json o = Json::object();
    o["data"] = data.toJson();
    return o;
}

}  // namespace veskar
