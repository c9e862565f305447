#pragma once

#include "panel/HttpClient.h"
#include "panel/RemoteConfig.h"

#include <QObject>

namespace veskar {

/// Every source failed; `diagnostics` tells what each one did.
class RemoteConfigFetchError : public std::runtime_error {
public:
    RemoteConfigFetchError(QString message, QString diagnostics);
    QString message;
    QString diagnostics;
};

struct RemoteConfigSettings {
    /// Domain names (TXT records) or http(s) addresses; empty: the build's sources.
    std::optional<QStringList> sources;
    /// The two DNS-over-HTTPS resolvers, prefixed "ali" and "google" in diagnostics.
    QStringList resolvers;  // empty: the build's resolvers
    std::chrono::milliseconds dnsRace{12000};
    std::chrono::milliseconds connectTimeout{15000};
    std::chrono::milliseconds sendTimeout{15000};
    std::chrono::milliseconds receiveTimeout{20000};
};

/// Re-sends a request that failed at the network level, at most twice.
class NetworkRetryInterceptor : public HttpInterceptor {
public:
    explicit NetworkRetryInterceptor(HttpClient& client) : m_client(client) { }
    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error) override;

private:
    HttpClient& m_client;
};

/// Fetches the remote configuration from every source at once; the first valid one wins and
/// the requests of the others are cancelled.
class RemoteConfigRepository : public QObject {
    Q_OBJECT
public:
    explicit RemoteConfigRepository(RemoteConfigSettings settings = {}, QObject* parent = nullptr);

    QCoro::Task<RemoteConfig> fetch(std::chrono::milliseconds timeout = std::chrono::milliseconds(15000));
    const QStringList& sources() const { return m_sources; }
    /// Ends every request in flight now with a cancel failure, and every later one at once: for
    /// the owner going away, while what the waiting callers reach is still whole.
    void cancelAll();
    /// The document in the DNS answer (TXT items joined), decoded; none when unusable.
    static std::optional<RemoteConfig> decodeAnswers(const Json& reply);

private:
    using Diagnostics = std::shared_ptr<QStringList>;
    using Cancel = std::shared_ptr<CancelToken>;
    QCoro::Task<std::optional<RemoteConfig>> fetchSource(QString source, Diagnostics diagnostics, Cancel cancel);
    QCoro::Task<std::optional<RemoteConfig>> fetchAddress(QString address, std::shared_ptr<QStringList> block,
        Cancel cancel);
    QCoro::Task<std::optional<RemoteConfig>> fetchDns(QString domain, std::shared_ptr<QStringList> block,
        Cancel cancel);
    QCoro::Task<std::optional<RemoteConfig>> resolve(QString resolver, QString prefix, QString domain,
        std::shared_ptr<QStringList> block, Cancel cancel);

    RemoteConfigSettings m_settings;
    QStringList m_sources;
    HttpClient* m_client;
};

}  // namespace veskar
