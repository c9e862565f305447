#pragma once

#include "panel/AccountSlice.h"
#include "panel/UserInfo.h"

#include <functional>
#include <optional>

namespace veskar {

class ApiService;

/// The signed-in user's record; every non-forced fetch asks the panel unless one runs.
class UserInfoNotifier : public AccountSlice {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<UserInfoResponse>()>;

    explicit UserInfoNotifier(Fetch fetch, QObject* parent = nullptr);
    explicit UserInfoNotifier(ApiService& api, QObject* parent = nullptr);

    const std::optional<UserInfo>& value() const { return m_value; }
    QCoro::Task<void> fetchUserInfo(bool force = false) { return fetch(force); }
    void clearUserInfo();

protected:
    QCoro::Task<void> request(quint64 generation, bool force) override;

private:
    Fetch m_fetch;
    std::optional<UserInfo> m_value;
};

}  // namespace veskar
