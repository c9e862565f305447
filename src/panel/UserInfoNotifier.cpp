/*
 * Adapts the panel's user request to the slice by unwrapping the record from its response.
 */
#include "panel/UserInfoNotifier.h"

#include "panel/ApiService.h"

namespace veskar {

namespace {

// Takes the callable by value, so the coroutine's own copy lives until the answer has arrived.
QCoro::Task<UserInfo> userOf(UserInfoNotifier::Fetch fetch)
{
    auto asking = fetch();
    const UserInfoResponse answer = co_await std::move(asking);
    co_return answer.data;
}

}  // namespace

UserInfoNotifier::UserInfoNotifier(Fetch fetch, QObject* parent)
    : PanelSlice<UserInfo>([fetch = std::move(fetch)] { return userOf(fetch); }, parent)
{ }

// The api is captured by reference and must outlive this notifier's fetches.
UserInfoNotifier::UserInfoNotifier(ApiService& api, QObject* parent)
    : UserInfoNotifier([&api] { return api.fetchUserInfo(); }, parent)
{ }

}  // namespace veskar
