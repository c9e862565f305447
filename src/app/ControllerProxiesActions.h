/*
 * Gives the proxies view one interface over two separate objects, so the view does not need to
 * know which of them does the work. The object holds no state of its own: group names, selections
 * and results live elsewhere.
 */
#pragma once

#include "pages/proxies/ProxiesActions.h"

namespace veskar {

class AppController;
class DelayTests;

/// The proxies view's actions carried out by the controller and the delay tests of the run.
class ControllerProxiesActions final : public ProxiesActions {
public:
    // Stores the two references and calls nothing on them.
    ControllerProxiesActions(AppController& controller, DelayTests& delayTests)
        : m_controller(controller), m_delayTests(delayTests)
    { }

    void updateCurrentGroupName(const QString& groupName) override;
    void updateCurrentSelectedMap(const QString& groupName, const QString& proxyName) override;
    QCoro::Task<void> changeProxy(const QString& groupName, const QString& proxyName) override;
    void changeProxyDebounce(const QString& groupName, const QString& proxyName) override;
    QCoro::Task<void> proxyDelayTest(const Proxy& proxy, const std::optional<QString>& testUrl) override;
    QCoro::Task<void> delayTest(const QList<Proxy>& proxies, const std::optional<QString>& testUrl) override;
    QCoro::Task<void> updateProfile(const Profile& profile) override;

private:
    // Both are borrowed, so the controller and the delay tests must outlive this object.
    AppController& m_controller;
    DelayTests& m_delayTests;
};

}  // namespace veskar
