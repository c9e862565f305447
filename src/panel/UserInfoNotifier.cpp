#include "panel/UserInfoNotifier.h"

#include "panel/ApiService.h"

namespace veskar {

namespace {
QCoro::Task<UserInfoResponse> fetchUserFromPanel(ApiService& api)
{
    co_return co_await api.fetchUserInfo();
}
}  // namespace

UserInfoNotifier::UserInfoNotifier(Fetch fetch, QObject* parent) : AccountSlice(parent), m_fetch(std::move(fetch))
{ }

UserInfoNotifier::UserInfoNotifier(ApiService& api, QObject* parent)
    : UserInfoNotifier([&api] { return fetchUserFromPanel(api); }, parent)
{ }

QCoro::Task<void> UserInfoNotifier::request(quint64 generation, bool)
{
    QPointer<UserInfoNotifier> self(this);
    const UserInfoResponse answer = co_await m_fetch();
    if (!self || generation != this->generation()) {
        co_return;
    }
    m_value = answer.data;
    emit changed();
}

void UserInfoNotifier::clearUserInfo()
{
    clearFetches();
    const bool had = m_value.has_value();
    m_value.reset();
    if (had) {
        emit changed();
    }
}

}  // namespace veskar
