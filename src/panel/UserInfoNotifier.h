#pragma once

#include "panel/PanelSlice.h"
#include "panel/UserInfo.h"

namespace veskar {

class ApiService;

/// The signed-in user's record; every non-forced fetch asks the panel unless one runs.
class UserInfoNotifier : public PanelSlice<UserInfo> {
    Q_OBJECT
public:
    using Fetch = std::function<QCoro::Task<UserInfoResponse>()>;

    explicit UserInfoNotifier(Fetch fetch, QObject* parent = nullptr);
    explicit UserInfoNotifier(ApiService& api, QObject* parent = nullptr);

    QCoro::Task<void> fetchUserInfo(bool force = false) { return fetch(force); }
    void clearUserInfo() { clear(); }
};

}  // namespace veskar
