#include "panel/UserDataNotifier.h"

#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"

namespace veskar {

UserDataNotifier::UserDataNotifier(UserInfoNotifier& user, SubscribeInfoNotifier& subscription, QObject* parent)
    : QObject(parent), m_user(user), m_subscription(subscription)
{ }

void UserDataNotifier::clearUserData()
{
    emit changed();
    m_user.clearUserInfo();
    m_subscription.clearSubscribeInfo();
}

}  // namespace veskar
