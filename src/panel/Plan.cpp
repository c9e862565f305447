/*
 * Reads and writes plan records through tables that pair JSON keys with struct fields. The price
 * table is inlined into both the plan and the plan detail, so its keys sit flat beside the other
 * members and are spelled in one place. The policy named at each call decides how strict a reading
 * is, which lets one plan table serve the strict and the lenient entry point.
 */
#include "panel/Plan.h"

#include "model/FieldTable.h"
#include "panel/PanelTexts.h"

namespace veskar {

namespace {

constexpr auto kPrices = json::fieldTable<PlanPrices>("PlanPrices", json::field("month_price", &PlanPrices::monthPrice),
    json::field("quarter_price", &PlanPrices::quarterPrice), json::field("half_year_price", &PlanPrices::halfYearPrice),
    json::field("year_price", &PlanPrices::yearPrice), json::field("two_year_price", &PlanPrices::twoYearPrice),
    json::field("three_year_price", &PlanPrices::threeYearPrice),
    json::field("onetime_price", &PlanPrices::onetimePrice), json::field("reset_price", &PlanPrices::resetPrice));

// These three come as numbers, booleans or texts.
qint64 lenientOrZero(const Json& v, std::string_view)
{
    // A value that gives no integer becomes 0 and does not fail the plan.
    return json::lenientInteger(&v).value_or(0);
}

constexpr auto kPlan = json::fieldTable<Plan>("plan", json::field("id", &Plan::id).isRequired(),
    json::field("group_id", &Plan::groupId).readWith(lenientOrZero),
    json::field("transfer_enable", &Plan::transferEnable), json::field("device_limit", &Plan::deviceLimit),
    json::field("name", &Plan::name).isRequired(), json::field("speed_limit", &Plan::speedLimit),
    json::field("show", &Plan::show).readWith(lenientOrZero), json::field("sort", &Plan::sort),
    json::field("renew", &Plan::renew).readWith(lenientOrZero), json::field("content", &Plan::content),
    kPrices.inlinedAs(&Plan::prices), json::field("reset_traffic_method", &Plan::resetTrafficMethod),
    json::field("capacity_limit", &Plan::capacityLimit), json::field("created_at", &Plan::createdAt).isRequired(),
    json::field("updated_at", &Plan::updatedAt).isRequired());

constexpr auto kPlanResponse =
    json::fieldTable<PlanResponse>("PlanResponse", json::field("data", &PlanResponse::data).isRequired());

constexpr auto kPlanDetail = json::fieldTable<PlanDetail>("PlanDetail", json::field("id", &PlanDetail::id),
    json::field("transfer_enable", &PlanDetail::transferEnable), json::field("device_limit", &PlanDetail::deviceLimit),
    json::field("name", &PlanDetail::name), json::field("renew", &PlanDetail::renew),
    kPrices.inlinedAs(&PlanDetail::prices));

}  // namespace

Plan Plan::fromJson(const Json& object)
{
    return kPlan.read<json::PanelNumbers>(object);
}

Plan Plan::leniently(const Json& object)
{
    // Filled in place from the defaults, so a field that is not read stays 0, empty or without a
    // value.
    Plan p;
    kPlan.readInto<json::Lenient>(object, p);
    return p;
}

Json Plan::toJson() const
{
    return kPlan.write(*this);
}

PlanResponse PlanResponse::fromJson(const Json& object)
{
    try {
        return kPlanResponse.read<json::PanelNumbers>(object);
    } catch (const std::exception&) {
        // Whatever std::exception the reading raised, callers get a RecordError whose text can be
        // shown as it is; the cause is dropped.
        throw RecordError(texts::parseFailed().toStdString());
    }
}

Json PlanResponse::toJson() const
{
    return kPlanResponse.write(*this);
}

PlanDetail PlanDetail::fromJson(const Json& o)
{
    try {
        PlanDetail p;
        kPlanDetail.readInto<json::Lenient>(o, p);
        return p;
    } catch (const std::exception&) {
        // Starts again from an empty record so that nothing half-read survives. A caller can tell
        // the failure only by the name, which holds the error text, beside id 0 and no prices.
        PlanDetail p;
        p.name = texts::parseFailed();
        return p;
    }
}

}  // namespace veskar
