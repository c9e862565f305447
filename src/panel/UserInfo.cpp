/*
 * Reads the user record and the response that wraps it under "data". Both go through strict field
 * tables whose members are all required, so an incomplete answer fails instead of leaving default
 * values such as a zero balance.
 */
#include "panel/UserInfo.h"

#include "model/FieldTable.h"

namespace veskar {

namespace {

constexpr auto kUser = json::fieldTable<UserInfo>("user", json::field("email", &UserInfo::email).isRequired(),
    json::field("balance", &UserInfo::balance).isRequired(),
    json::field("commission_balance", &UserInfo::commissionBalance).isRequired());

constexpr auto kResponse =
    json::fieldTable<UserInfoResponse>("UserInfoResponse", json::field("data", &UserInfoResponse::data).isRequired());

}  // namespace

UserInfo UserInfo::fromJson(const Json& object)
{
    return kUser.read<json::PanelStrict>(object);
}

UserInfoResponse UserInfoResponse::fromJson(const Json& object)
{
    UserInfoResponse response;
    // Fills the default-constructed response in place instead of returning a new one.
    kResponse.readInto<json::PanelStrict>(object, response);
    return response;
}

}  // namespace veskar
