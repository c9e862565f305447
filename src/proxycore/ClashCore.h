#pragma once

#include "model/Connection.h"
#include "model/Delay.h"
#include "model/ExternalProvider.h"
#include "model/Group.h"
#include "model/SubscriptionInfo.h"
#include "model/Traffic.h"
#include "proxycore/CoreParams.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace veskar {

class AppPath;
class ClashHandlerInterface;
class Clock;
class CoreHost;

/// The typed operations on the core that the rest of the application calls. Large replies are
/// decoded on a background worker.
class ClashCore {
public:
    /// `assetDir` holds the geo-data files copied into the home folder before the first start.
    ClashCore(ClashHandlerInterface& clashInterface, const AppPath& paths, const Clock& clock, CoreHost* host,
        QString assetDir = QStringLiteral(":/assets/data"));

    ClashHandlerInterface& clashInterface() const { return m_interface; }

    QCoro::Task<bool> preload();
    /// Copies missing geo-data files, then initialises the core with the home folder.
    QCoro::Task<bool> init();
    QCoro::Task<bool> isInit();
    QCoro::Task<bool> setState(CoreState state);
    QCoro::Task<void> shutdown();
    /// Empty text: applied. Throws CoreNoAnswerError when the core does not answer.
    QCoro::Task<QString> updateConfig(UpdateConfigParams params);
    /// Empty text: valid. Throws CoreNoAnswerError when the core does not answer.
    QCoro::Task<QString> validateConfig(QString text);
    QCoro::Task<QList<Group>> getProxiesGroups();
    QCoro::Task<QString> changeProxy(ChangeProxyParams params);
    QCoro::Task<QList<ExternalProvider>> getExternalProviders();
    QCoro::Task<std::optional<ExternalProvider>> getExternalProvider(QString name);
    QCoro::Task<Traffic> getTraffic();
    QCoro::Task<Traffic> getTotalTraffic();
    void resetTraffic();
    /// The open connections; fails when the reply is empty (the core did not answer in time) or
    /// cannot be read.
    QCoro::Task<QList<Connection>> getConnections();
    /// The connections of a reply to the connections request (see getConnections).
    static QList<Connection> decodeConnections(const QString& reply);
    void closeConnection(QString id);
    void closeConnections();
    QCoro::Task<Delay> getDelay(QString url, QString proxyName);
    /// Empty text: updated. Throws CoreNoAnswerError when the core does not answer.
    QCoro::Task<QString> updateGeoData(UpdateGeoDataParams params);
    /// True when the core opened its listeners; a refusal or no answer gives false.
    QCoro::Task<bool> startListener();
    QCoro::Task<void> stopListener();
    void startLog();
    void stopLog();
    void requestGc();
    /// Creates the home folder and copies each missing geo-data file. A file that cannot be
    /// copied is a fatal error for the host, and is thrown.
    QCoro::Task<void> initGeo();

    /// The groups of a `getProxies` reply: "GLOBAL" first, then the selectable groups it
    /// lists, each with its members resolved. Throws on a malformed reply.
    static QList<Group> decodeGroups(const std::string& text);
    /// The providers of a `getExternalProviders` reply (a JSON array).
    static QList<ExternalProvider> decodeProviders(const std::string& text);
    static std::optional<SubscriptionInfo> subscriptionInfoFormCore(const nlohmann::json* object);

    static const QStringList& geoFileNames();

private:
    QCoro::Task<Traffic> traffic(QCoro::Task<QString> request);

    ClashHandlerInterface& m_interface;
    const AppPath& m_paths;
    const Clock& m_clock;
    CoreHost* m_host;
    QString m_assetDir;
};

}  // namespace veskar
