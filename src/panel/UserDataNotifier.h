#pragma once

#include <QObject>

namespace veskar {

class AccountLists;
class SubscribeInfoNotifier;
class UserInfoNotifier;

/// Forgets the signed-in account's data at sign-out; every clear is a change its watchers see.
class UserDataNotifier : public QObject {
    Q_OBJECT
public:
    UserDataNotifier(UserInfoNotifier& user, SubscribeInfoNotifier& subscription, AccountLists* lists = nullptr,
        QObject* parent = nullptr);

    void clearUserData();

signals:
    void changed();

private:
    UserInfoNotifier& m_user;
    SubscribeInfoNotifier& m_subscription;
    AccountLists* m_lists;
};

}  // namespace veskar
