#pragma once

#include <QObject>

namespace veskar {

class SubscribeInfoNotifier;
class UserInfoNotifier;

/// Forgets the signed-in account's data at sign-out; every clear is a change its watchers see.
class UserDataNotifier : public QObject {
    Q_OBJECT
public:
    UserDataNotifier(UserInfoNotifier& user, SubscribeInfoNotifier& subscription, QObject* parent = nullptr);

    void clearUserData();

signals:
    void changed();

private:
    UserInfoNotifier& m_user;
    SubscribeInfoNotifier& m_subscription;
};

}  // namespace veskar
