#pragma once

#include "model/Profile.h"
#include "model/Proxy.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace veskar {

/// What the proxies view and the node selection ask of the application: choosing in a group,
/// the group shown, the core's switch, the delay tests and the node update. What the view reads comes from the
/// store's selectors.
class ProxiesActions {
public:
    virtual ~ProxiesActions() = default;
    /// Records the group the view shows in the current profile.
    virtual void updateCurrentGroupName(const QString& groupName) = 0;
    /// Records the choice of a group in the current profile (a global group left on a built-in
    /// target is moved to its first real node).
    virtual void updateCurrentSelectedMap(const QString& groupName, const QString& proxyName) = 0;
    /// Has the core switch the group now; fails with the core's reason.
    virtual QCoro::Task<void> changeProxy(const QString& groupName, const QString& proxyName) = 0;
    /// Has the core switch the group after the pause, then reads the groups again.
    virtual void changeProxyDebounce(const QString& groupName, const QString& proxyName) = 0;
    /// Measures one node (a group stands for its choice); the old value stays until the result.
    virtual QCoro::Task<void> proxyDelayTest(const Proxy& proxy, const std::optional<QString>& testUrl) = 0;
    /// Measures every distinct node of the list.
    virtual QCoro::Task<void> delayTest(const QList<Proxy>& proxies, const std::optional<QString>& testUrl) = 0;
    /// Downloads a profile with an address again (the account's through its synchronisation);
    /// fails with the reason.
    virtual QCoro::Task<void> updateProfile(const Profile& profile) = 0;
};

}  // namespace veskar
