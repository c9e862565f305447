#include "panel/UserInfo.h"

#include "panel/RecordReading.h"

namespace veskar {

UserInfo UserInfo::fromJson(const Json& object)
{
    reading::requireObject(object, "user");
    return UserInfo{reading::requiredText(object, "email"), reading::requiredInteger(object, "balance"),
        reading::requiredInteger(object, "commission_balance")};
}

UserInfoResponse UserInfoResponse::fromJson(const Json& object)
{
    const Json* data = json::field(object, "data");
    if (!data || !data->is_object()) {
        reading::wrongType("data", "an object");
    }
    return UserInfoResponse{UserInfo::fromJson(*data)};
}

}  // namespace veskar
