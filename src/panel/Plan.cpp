#include "panel/Plan.h"

#include "panel/PanelTexts.h"
#include "panel/RecordReading.h"

namespace veskar {

using namespace reading;

Plan Plan::fromJson(const Json& o)
{
    requireObject(o, "plan");
    Plan p;
    p.id = requiredNumber(o, "id");
    p.groupId = lenient(o, "group_id").value_or(0);
    p.transferEnable = numberOrNull(o, "transfer_enable");
    p.deviceLimit = numberOrNull(o, "device_limit");
    p.name = requiredText(o, "name");
    p.speedLimit = numberOrNull(o, "speed_limit");
    p.show = lenient(o, "show").value_or(0);
    p.sort = numberOrNull(o, "sort");
    p.renew = lenient(o, "renew").value_or(0);
    p.content = textOrNull(o, "content");
    readPrices(p, o, numberOrNull);
    p.resetTrafficMethod = numberOrNull(o, "reset_traffic_method");
    p.capacityLimit = numberOrNull(o, "capacity_limit");
    p.createdAt = requiredNumber(o, "created_at");
    p.updatedAt = requiredNumber(o, "updated_at");
    return p;
}

Json Plan::toJson() const
{
    Json o = Json::object();
    o["id"] = id;
    o["group_id"] = groupId;
    o["transfer_enable"] = json::toJson(transferEnable);
    o["device_limit"] = json::toJson(deviceLimit);
    o["name"] = json::str(name);
    o["speed_limit"] = json::toJson(speedLimit);
    o["show"] = show;
    o["sort"] = json::toJson(sort);
    o["renew"] = renew;
    o["content"] = json::toJson(content);
    o["month_price"] = json::toJson(monthPrice);
    o["quarter_price"] = json::toJson(quarterPrice);
    o["half_year_price"] = json::toJson(halfYearPrice);
    o["year_price"] = json::toJson(yearPrice);
    o["two_year_price"] = json::toJson(twoYearPrice);
    o["three_year_price"] = json::toJson(threeYearPrice);
    o["onetime_price"] = json::toJson(onetimePrice);
    o["reset_price"] = json::toJson(resetPrice);
    o["reset_traffic_method"] = json::toJson(resetTrafficMethod);
    o["capacity_limit"] = json::toJson(capacityLimit);
    o["created_at"] = createdAt;
    o["updated_at"] = updatedAt;
    return o;
}

PlanResponse PlanResponse::fromJson(const Json& object)
{
    try {
        PlanResponse response;
        for (Json element : requiredList(object, "data")) {
            requireObject(element, "plan");
            // These three come as numbers, booleans or texts.
            for (const char* key : {"group_id", "show", "renew"}) {
                element[key] = lenient(element, key).value_or(0);
            }
            response.data.append(Plan::fromJson(element));
        }
        return response;
    } catch (const std::exception&) {
        throw RecordError(texts::parseFailed().toStdString());
    }
}

Json PlanResponse::toJson() const
{
    return reading::dataListToJson(data);
}

PlanDetail PlanDetail::fromJson(const Json& o)
{
    try {
        PlanDetail p;
        p.id = lenient(o, "id").value_or(0);
        p.transferEnable = lenient(o, "transfer_enable").value_or(0);
        p.deviceLimit = lenient(o, "device_limit");
        p.name = reading::textForm(o, "name").value_or(QString());
        p.renew = lenient(o, "renew").value_or(0);
        readPrices(p, o, lenient);
        return p;
    } catch (const std::exception&) {
        PlanDetail p;
        p.name = texts::parseFailed();
        return p;
    }
}

}  // namespace veskar
