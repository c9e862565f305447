/*
 * Passes one sign-out on to each holder of account data, through references the owner must keep
 * alive.
 */
#include "panel/UserDataNotifier.h"

#include "panel/AccountLists.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/UserInfoNotifier.h"

namespace veskar {

UserDataNotifier::UserDataNotifier(UserInfoNotifier& user, SubscribeInfoNotifier& subscription, AccountLists* lists,
    QObject* parent)
    : QObject(parent), m_user(user), m_subscription(subscription), m_lists(lists)
{ }

void UserDataNotifier::clearUserData()
{
    // Sent before the clearing, so a directly connected slot still finds the old data.
    emit changed();
    m_user.clearUserInfo();
    m_subscription.clearSubscribeInfo();
    // The lists are optional; null skips them.
    if (m_lists) {
        m_lists->clear();
    }
}

}  // namespace veskar
