#pragma once

#include "model/Profile.h"
#include "panel/HttpTypes.h"
#include "panel/SubscriptionStatus.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace veskar {

class AccountHost;
class ApiService;
class SubscribeInfoNotifier;
class SubscriptionStatusNotifier;

enum class CoreConfigPhase;

struct SubscriptionUpdateSettings {
    /// How often the core's status is read while waiting for it to apply the profile, and for
    /// how long.
    std::chrono::milliseconds corePollInterval{150};
    std::chrono::milliseconds coreApplyDeadline{std::chrono::seconds(30)};
};

/// Keeps the account's managed subscription profile in step with the account: asks the panel
/// for the subscription, judges the entitlement, downloads the profile through the gateway,
/// stores it, makes it current when it should be, and waits until the core has applied it.
/// Runs do not queue: a new run supersedes the one before, whose download is cancelled and
/// which writes nothing more. Its operations never fail; outcomes end in `value()`.
class SubscriptionUpdateNotifier : public QObject {
    Q_OBJECT
public:
    /// A sealed GET of the subscribe address with every status accepted; `silent` runs never
    /// ask the user about endpoint fail-over.
    using Download =
        std::function<QCoro::Task<HttpResponse>(const QString& url, std::shared_ptr<CancelToken> cancel, bool silent)>;

    struct Services {
        AccountHost* host = nullptr;
        SubscribeInfoNotifier* subscribeInfo = nullptr;
        SubscriptionStatusNotifier* status = nullptr;
        Download download;
        const Clock* clock = nullptr;
        /// The name the core gives a phase of its configuration status, for the log line of a
        /// wait that timed out (the core's number without it).
        std::function<QString(CoreConfigPhase)> phaseName;
    };

    SubscriptionUpdateNotifier(Services services, SubscriptionUpdateSettings settings = {}, QObject* parent = nullptr);
    ~SubscriptionUpdateNotifier() override;

    /// Downloads through the panel client's gateway.
    static Download downloadThrough(ApiService& api);

    const SubscriptionUpdateState& value() const { return m_state; }
    const std::optional<QString>& knownSubscribeUrl() const { return m_knownUrl; }
    const std::optional<QString>& lastSynchronisedUrl() const { return m_lastSyncedUrl; }

    /// One full run; returns its outcome.
    QCoro::Task<SubscriptionBootstrapStatus> syncManagedSubscription(bool silent, bool force, bool activate,
        bool allowKnownUrlFallbackOnMetadataFailure = false, std::optional<QString> previousSubscribeUrl = {});
    /// Downloads, stores and applies from the address; without a cancel token a run of its own.
    QCoro::Task<void> updateFromUrl(QString url, bool silent, bool activate,
        std::optional<QString> previousSubscribeUrl, std::shared_ptr<CancelToken> cancelToken = nullptr);
    /// Repeats what failed: the known address directly, or the subscription first.
    QCoro::Task<void> retry(bool forceRefreshSubscribeInfo = false);
    /// The home page's first import after a sign-in.
    QCoro::Task<SubscriptionBootstrapStatus> bootstrapSubscription(bool resumed, bool interactive);
    /// The controller's update of the managed profile (known before under `previousSubscribeUrl`):
    /// fails with the state's message when the run did not succeed.
    QCoro::Task<void> updateManagedProfile(const QString& previousSubscribeUrl);
    /// Cancels the download and forgets the addresses; runs in progress end without writing.
    void dispose();

    /// An address trimmed, none when blank.
    static std::optional<QString> normalise(const std::optional<QString>& url);
    /// The address without its query and user part, for log lines: the query of a subscribe
    /// address carries the account's subscription token.
    static QString forLog(const QString& url);

signals:
    void changed();

private:
    QCoro::Task<Profile> downloadStoreCommit(const QString& url, std::shared_ptr<CancelToken> cancel, bool silent,
        bool activate, const std::optional<QString>& previous);
    QCoro::Task<void> commit(const Profile& stored, bool activate, const std::optional<QString>& previous);
    QCoro::Task<void> waitForCore(quint64 generation, const QString& profileId);
    QCoro::Task<void> activateDenial(const SubscriptionStatus& status, const std::optional<QString>& address);
    void update(const std::function<void(SubscriptionUpdateState&)>& change);
    void fail(SubscriptionFailure failure, const std::optional<QString>& address);
    void settleDenied(const SubscriptionStatus& denied, const std::optional<QString>& address,
        SubscriptionBootstrapStatus outcome);
    std::shared_ptr<CancelToken> supersede();

    Services m_s;
    SubscriptionUpdateSettings m_settings;
    SubscriptionUpdateState m_state;
    std::shared_ptr<CancelToken> m_cancel;
    quint64 m_generation = 0;
    std::optional<QString> m_knownUrl;
    std::optional<QString> m_lastSyncedUrl;
};

}  // namespace veskar
