#include "model/ExternalProvider.h"

#include "model/DateTimeText.h"

namespace veskar {

template<class J> ExternalProvider ExternalProvider::fromJson(const J& object)
{
    return json::inRecord("ExternalProvider", [&] {
        json::requireObject(object, "ExternalProvider");
        ExternalProvider out;
        out.name = json::requiredString(object, "name");
        out.type = json::requiredString(object, "type");
        out.path = json::optString(object, "path");
        out.count = json::requiredInt64(object, "count");
        out.subscriptionInfo = json::optRecord(object, "subscription-info", [](const J& info) {
            const bool coreForm = info.is_object()
                && (info.contains("Upload") || info.contains("Download") || info.contains("Total")
                    || info.contains("Expire"));
            return coreForm ? SubscriptionInfo::fromCore(info) : SubscriptionInfo::fromJson(info);
        });
        out.isUpdating = json::boolOr(object, "isUpdating", false);
        out.vehicleType = json::requiredString(object, "vehicle-type");
        out.updateAt = json::toDateTime(json::required(object, "update-at"), "update-at");
        return out;
    });
}
VESKAR_JSON_READERS(ExternalProvider)

OrderedJson ExternalProvider::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = json::toJson(name);
    out["type"] = json::toJson(type);
    out["path"] = json::toJson(path);
    out["count"] = count;
    out["subscription-info"] = subscriptionInfo ? subscriptionInfo->toJson() : OrderedJson(nullptr);
    out["isUpdating"] = isUpdating;
    out["vehicle-type"] = json::toJson(vehicleType);
    out["update-at"] = json::toJson(DateTimeText::format(updateAt));
    return out;
}

}  // namespace veskar
