#pragma once

#include "panel/HttpClient.h"
#include "panel/OneInFlight.h"
#include "panel/SecureGateway.h"

#include <QObject>
#include <QStringList>

namespace veskar {

class PanelPreferences;

/// Whether panel traffic leaves the computer directly or passes through the running proxy.
enum class GatewayNetworkContext { direct, tunnel };

struct GatewayProbeResult {
    QString endpoint;
    bool healthy = false;
    qint64 latency = 0;
    std::optional<QString> message;
};

/// What the question to the user shows.
struct GatewayProbePrompt {
    QString reason;
    GatewayNetworkContext networkContext;
};

/// What the application flow installs to be asked before probing; while it is installed the
/// manager also reports the probe's progress through its notice signals.
struct GatewayEndpointUiHooks {
    std::function<QCoro::Task<bool>(GatewayProbePrompt)> confirm;
};

/// No endpoint answered healthy at start-up; `diagnostics` is the probe summary.
class GatewayBootstrapError : public std::runtime_error {
public:
    GatewayBootstrapError(QString message, QString diagnostics);
    QString message;
    QString diagnostics;
};

struct GatewayEndpointSettings {
    std::chrono::milliseconds probeTimeout{8000};
    std::chrono::milliseconds answerMemory{60000};
    int poolSize = 4;
    QString masterKey;  // empty: the build's key
    QString lastGoodHostKey;  // empty: the stored-key form of "last_good_host"
};

/// Knows the gateway endpoints and the main one: probes them at start-up and finds a new
/// main endpoint when the current one stops answering.
class GatewayEndpointManager : public QObject {
    Q_OBJECT
public:
    using OffsetProvider = SecureGateway::OffsetProvider;
    using Progress = std::function<void(const QString&)>;

    GatewayEndpointManager(PanelPreferences& preferences, const Clock& clock = SystemClock::instance(),
        GatewayEndpointSettings settings = {}, QObject* parent = nullptr);
    ~GatewayEndpointManager() override;

    /// Probes the hosts (the last good one first, a few at a time); the first healthy one
    /// becomes the main endpoint. Fails with GatewayBootstrapError, or PanelError when
    /// no endpoint is left after normalising.
    QCoro::Task<QString> bootstrap(QStringList hosts, Progress progress, OffsetProvider offsetProvider);
    QCoro::Task<std::optional<QString>> probeForNewMain(bool allowInteractiveProbe, QString reason);
    void promote(const QString& endpoint);
    void setNetworkContext(GatewayNetworkContext context);
    GatewayNetworkContext networkContext() const { return m_context; }

    const QStringList& hosts() const { return m_hosts; }
    const std::optional<QString>& mainEndpoint() const { return m_main; }
    std::optional<GatewayEndpointUiHooks> uiHooks;

    /// https:// in front when no scheme is named, trailing "/" removed; plain http only on
    /// loopback; none for a blank or refused entry.
    static std::optional<QString> normalizeHost(const QString& host);
    static QStringList normalizeHosts(const QStringList& hosts);
    static QString formatBootstrapSummary(const QList<GatewayProbeResult>& results, const QStringList& endpoints);

    QCoro::Task<GatewayProbeResult> probe(QString endpoint);

signals:
    /// A notice about an interactive new-main probe (cancelled, started, switched).
    void probeNotice(const QString& text);
    /// An interactive new-main probe found no endpoint or failed.
    void probeFailure(const QString& text);

private:
    struct Pool;
    QCoro::Task<std::optional<QString>> runPool(QStringList queue, bool startup, Progress progress,
        std::shared_ptr<QList<GatewayProbeResult>> results);
    QCoro::Task<std::optional<QString>> newMainProbe(bool allowInteractiveProbe, QString reason);
    QCoro::Task<void> runProbe(std::shared_ptr<Pool> pool, QString endpoint);
    void launch(const std::shared_ptr<Pool>& pool);
    /// The known endpoints other than the main one.
    QStringList otherHosts() const;

    PanelPreferences& m_preferences;
    const Clock& m_clock;
    GatewayEndpointSettings m_settings;
    QStringList m_hosts;
    std::optional<QString> m_main;
    GatewayNetworkContext m_context = GatewayNetworkContext::direct;
    std::optional<std::pair<bool, qint64>> m_rememberedAnswer;
    OneInFlight<std::optional<QString>> m_newMainInFlight;
    HttpClient* m_probeClient;
    std::shared_ptr<SecureGateway> m_probeGateway;
    OffsetProvider m_offsetProvider;
    /// Set as the manager goes away: no probe starts any more.
    bool m_closing = false;
};

}  // namespace veskar
