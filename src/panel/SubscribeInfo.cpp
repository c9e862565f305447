/*
 * Converts the panel's JSON about an account's subscription into value records and back, and
 * answers entitlement questions from them. Field tables pair JSON names with members for both
 * directions, while the plan fields are written through a table but worked out by hand when read.
 * A standard exception during parsing yields an empty record, so callers get defaults to reason
 * about rather than an error.
 */
#include "panel/SubscribeInfo.h"

#include "model/FieldTable.h"
#include "panel/PanelTexts.h"

namespace veskar {

namespace {

constexpr auto kPlan = json::fieldTable<SubscribePlan>("SubscribePlan", json::field("id", &SubscribePlan::id),
    json::field("name", &SubscribePlan::name), json::field("month_price", &SubscribePlan::monthPrice));

// "plan_id", "has_resolved_plan_id" and "plan" depend on each other; fromJson reads them.
constexpr auto kInfo = json::fieldTable<SubscribeInfo>("SubscribeInfo",
    json::field("expired_at", &SubscribeInfo::expiredAt), json::field("u", &SubscribeInfo::u),
    json::field("d", &SubscribeInfo::d), json::field("transfer_enable", &SubscribeInfo::transferEnable),
    json::field("plan_id", &SubscribeInfo::planId).notRead(),
    json::field("has_resolved_plan_id", &SubscribeInfo::hasResolvedPlanId).notRead(),
    json::field("plan", &SubscribeInfo::plan).notRead(), json::field("subscribe_url", &SubscribeInfo::subscribeUrl),
    json::field("reset_day", &SubscribeInfo::resetDay));

constexpr auto kResponse =
    json::fieldTable<SubscribeResponse>("SubscribeResponse", json::field("data", &SubscribeResponse::data));

}  // namespace

SubscribePlan SubscribePlan::empty()
{
    return SubscribePlan{0, texts::unknownPlan(), std::nullopt};
}

SubscribePlan SubscribePlan::fromJson(const Json& object)
{
    try {
        SubscribePlan plan = empty();
        kPlan.readInto<json::Plain>(object, plan);
        return plan;
    } catch (const std::exception&) {
        // Built anew, so a read that threw halfway leaves no half-filled plan behind.
        return empty();
    }
}

Json SubscribePlan::toJson() const
{
    return kPlan.write(*this);
}

SubscribeInfo SubscribeInfo::empty()
{
    return SubscribeInfo{};
}

SubscribeInfo SubscribeInfo::fromJson(const Json& object)
{
    try {
        SubscribeInfo info;
        // An absent or unreadable plan_id leaves hasResolvedPlanId false, meaning the plan is
        // unknown. An explicit null sets it with no id, meaning the panel said there is no plan;
        // the denial rules rely on that difference.
        if (object.is_object() && object.contains("plan_id")) {
            const Json& raw = object.at("plan_id");
            if (raw.is_null()) {
                info.hasResolvedPlanId = true;
            } else if (auto id = json::lenientInteger(&raw, false)) {
                info.hasResolvedPlanId = true;
                info.planId = id;
            }
        }
        kInfo.readInto<json::Plain>(object, info);
        // A plan object wins even if its id differs from plan_id. Without one, plan_id 7 gives a
        // placeholder plan with id 7 and no price, while 0, a negative or a missing id gives the
        // empty plan.
        if (const Json* planObject = json::field(object, "plan"); planObject && planObject->is_object()) {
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
    return kInfo.write(*this);
}

bool SubscribeInfo::isExpired(const Clock& clock) const
{
    // The division drops the milliseconds and the comparison is strict: an expiry of 1000 still
    // holds at 1000999 ms and has passed at 1001000 ms. No expiry time means it does not expire.
    return expiredAt && *expiredAt < clock.nowMs() / 1000;
}

bool SubscribeInfo::isTrafficExhausted() const
{
    // The counts come from the panel: add them without overflowing (a sum past the range is
    // certainly at or over the allowance).
    qint64 used = 0;
    if (__builtin_add_overflow(u, d, &used)) {
        // A sum overflows only when both counts have the same sign, so a positive u means the
        // overflow was upwards.
        return transferEnable >= 1 && u > 0;
    }
    // An allowance below 1 is never exhausted. With an allowance of 100, u 60 and d 40 already
    // count as exhausted.
    return transferEnable >= 1 && used >= transferEnable;
}

bool SubscribeInfo::hasPlan() const
{
    return (planId && *planId >= 1) || plan.id >= 1;
}

// Prefers plan_id over the nested plan's id, and is non-zero exactly when hasPlan() is true.
qint64 SubscribeInfo::planIdOrZero() const
{
    if (planId && *planId >= 1) {
        return *planId;
    }
    return plan.id >= 1 ? plan.id : 0;
}

SubscribeResponse SubscribeResponse::fromJson(const Json& object)
{
    const Json* data = json::field(object, "data");
    if (!data || !data->is_object()) {
        return SubscribeResponse{SubscribeInfo::empty()};
    }
    return SubscribeResponse{SubscribeInfo::fromJson(*data)};
}

Json SubscribeResponse::toJson() const
{
    return kResponse.write(*this);
}

}  // namespace veskar
