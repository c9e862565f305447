/*
 * Reads and writes a provider record through one field table. The subscription usage is the one
 * field with a reader of its own, because it arrives in two key styles; usage() tells them apart
 * and hands the object to the matching reader of SubscriptionInfo.
 */
#include "model/ExternalProvider.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

// The core sends the usage with capitalised keys ("Upload", ...); the record's own form is
// read too.
template<class J> SubscriptionInfo usage(const J& info, std::string_view key)
{
    // One capitalised key is enough to choose the core's form: {"Total": 100} goes to fromCore,
    // while {"total": 100} and an empty object go to fromJson. A value that is no object also goes
    // to fromJson, without being searched for keys.
    const bool coreForm = info.is_object() &&
        (info.contains("Upload") || info.contains("Download") || info.contains("Total") || info.contains("Expire"));
    return json::inKey(key,
        [&] { return coreForm ? SubscriptionInfo::fromCore(info) : SubscriptionInfo::fromJson(info); });
}

constexpr auto kExternalProviderFields =
    json::fieldTable<ExternalProvider>("ExternalProvider", json::field("name", &ExternalProvider::name).isRequired(),
        json::field("type", &ExternalProvider::type).isRequired(), json::field("path", &ExternalProvider::path),
        json::field("count", &ExternalProvider::count).isRequired(),
        json::field("subscription-info", &ExternalProvider::subscriptionInfo)
            .readWith([](const auto& v, std::string_view key) { return std::optional(usage(v, key)); }),
        json::field("isUpdating", &ExternalProvider::isUpdating),
        json::field("vehicle-type", &ExternalProvider::vehicleType).isRequired(),
        json::field("update-at", &ExternalProvider::updateAt).isRequired());

}  // namespace

template<class J> ExternalProvider ExternalProvider::fromJson(const J& object)
{
    return kExternalProviderFields.read(object);
}
VESKAR_JSON_READERS(ExternalProvider)

OrderedJson ExternalProvider::toJson() const
{
    return kExternalProviderFields.write(*this);
}

}  // namespace veskar
