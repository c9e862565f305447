#pragma once

#include "proxycore/ClashLibRecords.h"
#include "proxycore/VpnChannel.h"
#include "proxycore/VpnListener.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace veskar {

/// The "vpn" method channel between the in-process core's service and the platform's VPN
/// service: typed calls to the platform, and the platform's calls dispatched to listeners.
class Vpn {
public:
    /// `requestGc` runs when the platform asks for a garbage collection of the core.
    Vpn(VpnChannel& channel, std::function<void()> requestGc);

    void addListener(VpnListener* listener);
    void removeListener(VpnListener* listener);
    /// Supplies the foreground-notification parameters (a JSON text) on the platform's request.
    void setForegroundParamsHandler(std::function<QString()> handler);

    /// A call from the platform side; returns the answer, null for none. An argument of the
    /// wrong type is logged and answered with nothing.
    OrderedJson handleMethodCall(const QString& method, const OrderedJson& argument);

    QCoro::Task<bool> start(AndroidVpnOptions options);
    QCoro::Task<bool> stop();
    QCoro::Task<bool> setProtect(qint64 fd);
    /// The owning package of a connection, or none.
    QCoro::Task<std::optional<QString>> resolverProcess(ProcessData data);

private:
    QCoro::Task<bool> callForBool(QString method, OrderedJson arguments);

    VpnChannel& m_channel;
    std::function<void()> m_requestGc;
    std::function<QString()> m_foregroundParams;
    QList<VpnListener*> m_listeners;
};

}  // namespace veskar
