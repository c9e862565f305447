/*
 * Splits the proxies view's requests between two objects: delay tests go to m_delayTests, and
 * group, selection and profile changes go to the controller. Arguments pass through unchecked, and
 * returned tasks are handed back as they come, so whoever awaits one awaits the real operation.
 */
#include "app/ControllerProxiesActions.h"

#include "control/AppController.h"
#include "control/DelayTests.h"

namespace veskar {

void ControllerProxiesActions::updateCurrentGroupName(const QString& groupName)
{
    m_controller.updateCurrentGroupName(groupName);
}

void ControllerProxiesActions::updateCurrentSelectedMap(const QString& groupName, const QString& proxyName)
{
    m_controller.updateCurrentSelectedMap(groupName, proxyName);
}

QCoro::Task<void> ControllerProxiesActions::changeProxy(const QString& groupName, const QString& proxyName)
{
    return m_controller.changeProxy(groupName, proxyName);
}

void ControllerProxiesActions::changeProxyDebounce(const QString& groupName, const QString& proxyName)
{
    m_controller.changeProxyDebounce(groupName, proxyName);
}

// An absent testUrl is passed on as absent; no default is put in its place here.
QCoro::Task<void> ControllerProxiesActions::proxyDelayTest(const Proxy& proxy, const std::optional<QString>& testUrl)
{
    return m_delayTests.proxyDelayTest(proxy, testUrl);
}

// The list goes on whole, so an empty one still reaches the delay tests.
QCoro::Task<void> ControllerProxiesActions::delayTest(const QList<Proxy>& proxies,
    const std::optional<QString>& testUrl)
{
    return m_delayTests.delayTest(proxies, testUrl);
}

QCoro::Task<void> ControllerProxiesActions::updateProfile(const Profile& profile)
{
    return m_controller.updateProfile(profile);
}

}  // namespace veskar
