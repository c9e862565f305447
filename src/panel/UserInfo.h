#pragma once

#include "panel/PanelJson.h"

namespace veskar {

/// The signed-in user (money in cents). Strict: a member of the wrong type fails the reading.
struct UserInfo {
    QString email;
    qint64 balance = 0;
    qint64 commissionBalance = 0;

    static UserInfo fromJson(const Json& object);
};

struct UserInfoResponse {
    UserInfo data;

    static UserInfoResponse fromJson(const Json& object);
};

}  // namespace veskar
