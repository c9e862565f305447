/*
 * Runs the managed subscription's update as coroutines on one object. A full run fetches the
 * subscription record, judges the entitlement and hands the address to updateFromUrl(), which
 * downloads, stores, commits and waits for the core; a denial instead sets the denied status and
 * may stop the proxy. Runs share m_state, m_cancel and the two remembered addresses. Each run
 * keeps the m_generation it started under and, after a wait, checks that the object still exists
 * and the number still matches before it writes its outcome.
 */
#include "panel/SubscriptionUpdateNotifier.h"

#include "panel/AccountHost.h"
#include "panel/ApiService.h"
#include "panel/PanelLogging.h"
#include "panel/PanelTexts.h"
#include "panel/SubscribeInfoNotifier.h"
#include "panel/SubscriptionBody.h"
#include "panel/SubscriptionStatusNotifier.h"
#include "proxycore/CoreConfigStatus.h"

#include <QCoro/QCoroSignal>
#include <QDebug>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace veskar {

namespace {

// A run moving on to its next step: where it stands, for which address and profile, with any
// earlier failure cleared.
void enterStep(SubscriptionUpdateState& s, SubscriptionUpdatePhase phase, bool silent, const QString& url,
    const std::optional<QString>& profileId)
{
    s.phase = phase;
    s.silent = silent;
    s.subscribeUrl = url;
    s.profileId = profileId;
    s.errorMessage.reset();
    s.failureKind.reset();
}

void logLine(const QString& text)
{
    qCDebug(lcPanel).noquote() << QStringLiteral("[Sub][update] ") + text;
}

// The address and token are taken by value so that the coroutine's own frame holds them while the
// download is suspended; a reference could outlive the caller's string.
QCoro::Task<HttpResponse> downloadWith(ApiService& api, QString url, std::shared_ptr<CancelToken> cancel, bool silent)
{
    HttpRequestOptions options = ApiService::subscriptionDownloadOptions(silent);
    co_return co_await api.downloadWithGateway(url, cancel, options);
}

// Waits without blocking the event loop. The timer lives in the coroutine's frame, so it lasts
// until the timeout resumes it.
QCoro::Task<void> pause(std::chrono::milliseconds duration)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(duration);
    co_await qCoro(&timer, &QTimer::timeout);
}

QString orNull(const std::optional<QString>& text)
{
    return text.value_or(QStringLiteral("null"));
}

}  // namespace

// The services are raw pointers that this object does not own and uses without a null check, so
// host, subscribeInfo, status, clock and download must all be set and outlive it. Only phaseName
// may be left empty.
SubscriptionUpdateNotifier::SubscriptionUpdateNotifier(Services services, SubscriptionUpdateSettings settings,
    QObject* parent)
    : QObject(parent), m_s(std::move(services)), m_settings(settings)
{ }

SubscriptionUpdateNotifier::~SubscriptionUpdateNotifier()
{
    dispose();
}

SubscriptionUpdateNotifier::Download SubscriptionUpdateNotifier::downloadThrough(ApiService& api)
{
    // The client is captured by reference and has to outlive the returned function.
    return [&api](const QString& url, std::shared_ptr<CancelToken> cancel, bool silent) {
        return downloadWith(api, url, std::move(cancel), silent);
    };
}

std::optional<QString> SubscriptionUpdateNotifier::normalise(const std::optional<QString>& url)
{
    if (!url) {
        return std::nullopt;
    }
    QString trimmed = url->trimmed();
    return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
}

QString SubscriptionUpdateNotifier::forLog(const QString& url)
{
    const QUrl parsed(url);
    if (!parsed.isValid()) {
        // Text that does not parse cannot have its query or user part removed, so none of it is
        // shown.
        return QStringLiteral("(address)");
    }
    QString shown = parsed.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
    if (parsed.hasQuery()) {
        shown += QStringLiteral("?…");
    }
    return shown;
}

// The change is made on a copy and the signal comes after the new state is in place, so a slot
// that reads value() sees the finished step, and a change that throws leaves the old state whole.
void SubscriptionUpdateNotifier::update(const std::function<void(SubscriptionUpdateState&)>& change)
{
    SubscriptionUpdateState next = m_state;
    change(next);
    m_state = std::move(next);
    emit changed();
}

// Without an address the state keeps the one it already shows. A failure kind is recorded here,
// and retry() later chooses its strategy from it.
void SubscriptionUpdateNotifier::fail(SubscriptionFailure failure, const std::optional<QString>& address)
{
    update([&](SubscriptionUpdateState& s) {
        s.phase = SubscriptionUpdatePhase::failed;
        if (address) {
            s.subscribeUrl = address;
        }
        s.errorMessage = failure.message;
        s.failureKind = failure.kind;
        s.bootstrapStatus = SubscriptionRules::bootstrapStatusForFailure(failure.kind);
        // A failure leaves the first synchronisation open: its card offers Retry and Logout.
    });
}

// A denial is a settled answer, not a failed run: the phase returns to idle and no failure kind
// stays for retry() to act on, while the denial's text still goes into errorMessage. The first
// synchronisation counts as done.
void SubscriptionUpdateNotifier::settleDenied(const SubscriptionStatus& denied, const std::optional<QString>& address,
    SubscriptionBootstrapStatus outcome)
{
    update([&](SubscriptionUpdateState& s) {
        s.phase = SubscriptionUpdatePhase::idle;
        s.silent = false;
        if (address) {
            s.subscribeUrl = address;
        }
        s.profileId.reset();
        s.errorMessage = denied.message;
        s.failureKind.reset();
        s.bootstrapStatus = outcome;
        s.initialSyncCompleted = true;
    });
}

// Cancels the token of the run before and issues a new one. It does not touch m_generation:
// callers raise that first, so a cancelled run also finds its number outdated.
std::shared_ptr<CancelToken> SubscriptionUpdateNotifier::supersede()
{
    if (m_cancel) {
        m_cancel->cancel();
    }
    m_cancel = std::make_shared<CancelToken>();
    return m_cancel;
}

// Raising the generation makes suspended runs stop at their next check, and they hold their own
// share of the token, so dropping m_cancel here is fine for them. The state is kept and no signal
// is sent.
void SubscriptionUpdateNotifier::dispose()
{
    ++m_generation;
    if (m_cancel) {
        m_cancel->cancel();
        m_cancel.reset();
    }
    m_knownUrl.reset();
    m_lastSyncedUrl.reset();
}

QCoro::Task<SubscriptionBootstrapStatus> SubscriptionUpdateNotifier::syncManagedSubscription(bool silent, bool force,
    bool activate, bool allowKnownUrlFallbackOnMetadataFailure, std::optional<QString> previousSubscribeUrl)
{
    QPointer<SubscriptionUpdateNotifier> self(this);
    // The earlier address is fixed before any wait, since a successful run overwrites
    // m_lastSyncedUrl. A blank argument counts as none.
    const std::optional<QString> previous =
        normalise(previousSubscribeUrl) ? normalise(previousSubscribeUrl) : m_lastSyncedUrl;
    const quint64 generation = ++m_generation;
    const std::shared_ptr<CancelToken> cancel = supersede();
    update([&](SubscriptionUpdateState& s) {
        s.phase = SubscriptionUpdatePhase::downloading;
        s.silent = silent;
        s.errorMessage.reset();
        s.failureKind.reset();
        s.bootstrapStatus = SubscriptionBootstrapStatus::none;
        s.profileId.reset();
    });

    // The exception is carried out of the handler because C++ allows no co_await inside a catch
    // block, and the fallback below has to wait for a download.
    std::exception_ptr fetchFailure;
    try {
        co_await m_s.subscribeInfo->fetchSubscribeInfo(force);
    } catch (...) {
        fetchFailure = std::current_exception();
    }
    // The test of self must come first, as m_generation may only be read while the object lives.
    // An outdated run returns whatever bootstrap status the state holds by then, not an outcome of
    // its own.
    if (!self || generation != m_generation) {
        co_return self ? m_state.bootstrapStatus : SubscriptionBootstrapStatus::none;
    }
    if (fetchFailure) {
        const SubscriptionFailure failure = SubscriptionRules::classify(fetchFailure, m_s.subscribeInfo->value());
        // Only a network or unknown failure may be bridged by the remembered address; with another
        // kind the run ends as failed even if an address is known.
        const bool fallback = allowKnownUrlFallbackOnMetadataFailure && m_knownUrl &&
            (failure.kind == SubscriptionUpdateFailureKind::network ||
                failure.kind == SubscriptionUpdateFailureKind::unknown);
        if (fallback) {
            const QString known = *m_knownUrl;
            co_await updateFromUrl(known, silent, activate, previous, cancel);
        } else {
            fail(failure, std::nullopt);
        }
        co_return self ? m_state.bootstrapStatus : SubscriptionBootstrapStatus::none;
    }

    const std::optional<SubscribeInfo> info = m_s.subscribeInfo->value();
    if (!info) {
        fail(
            {SubscriptionUpdateFailureKind::unknown, ShownText::catalogued(QStringLiteral("gatewayEmptyResponseData"))},
            std::nullopt);
        co_return m_state.bootstrapStatus;
    }
    const std::optional<QString> address = normalise(info->subscribeUrl);
    // Remembered before the entitlement is judged, so a denied account still leaves an address for
    // retry(). m_lastSyncedUrl, by contrast, changes only after a full success.
    if (address) {
        m_knownUrl = address;
    }
    const std::optional<SubscriptionDenialReason> reason = SubscriptionRules::denialReason(info, *m_s.clock);
    // A denial outranks a missing address: an account with a denial reason and no address is
    // settled as denied, and only one without either ends as not found.
    if (!reason && !address) {
        fail({SubscriptionUpdateFailureKind::unknown, ShownText::catalogued(QStringLiteral("noFoundSubscription"))},
            std::nullopt);
    } else if (!reason) {
        const QString url = *address;
        co_await updateFromUrl(url, silent, activate, previous, cancel);
    } else {
        const SubscriptionStatus denied = SubscriptionStatus::denied(*reason);
        co_await activateDenial(denied, address);
        if (self && generation == m_generation) {
            settleDenied(denied, address, SubscriptionRules::bootstrapStatusForDenial(*reason));
        }
    }
    co_return self ? m_state.bootstrapStatus : SubscriptionBootstrapStatus::none;
}

QCoro::Task<void> SubscriptionUpdateNotifier::updateFromUrl(QString url, bool silent, bool activate,
    std::optional<QString> previousSubscribeUrl, std::shared_ptr<CancelToken> cancelToken)
{
    if (url.isEmpty()) {
        co_return;
    }
    QPointer<SubscriptionUpdateNotifier> self(this);
    // A run of its own takes a new generation here and cancels its predecessor below. A call with
    // a token continues the caller's run and must keep its number, or syncManagedSubscription()
    // would find itself outdated after the wait.
    if (!cancelToken) {
        ++m_generation;
    }
    const quint64 generation = m_generation;
    const std::optional<QString> previous =
        normalise(previousSubscribeUrl) ? normalise(previousSubscribeUrl) : m_lastSyncedUrl;
    // Read before the download, because commit() may change the current profile and the apply step
    // needs to know whether it did.
    const std::optional<QString> currentBefore = m_s.host->currentProfileId();
    std::shared_ptr<CancelToken> cancel = cancelToken ? cancelToken : supersede();
    m_cancel = cancel;
    update([&](SubscriptionUpdateState& s) {
        enterStep(s, SubscriptionUpdatePhase::downloading, silent, url, std::nullopt);
    });
    logLine(QStringLiteral("start url=") + forLog(url));

    std::exception_ptr failure;
    try {
        const Profile managed = co_await downloadStoreCommit(url, cancel, silent, activate, previous);
        if (!self || generation != m_generation) {
            co_return;
        }
        // When another profile is still current after commit(), the core has nothing to apply and
        // the run goes straight to success.
        if (m_s.host->currentProfileId() == managed.id) {
            update([&](SubscriptionUpdateState& s) {
                enterStep(s, SubscriptionUpdatePhase::applying, silent, url, managed.id);
            });
            std::exception_ptr applyFailure;
            try {
                // If the profile was current all along, commit() switched nothing, so the new
                // content is applied by an explicit call. If commit() has just made it current,
                // this run only waits for the core.
                if (currentBefore == managed.id) {
                    co_await m_s.host->applyProfile();
                }
                if (self) {
                    co_await waitForCore(generation, managed.id);
                }
            } catch (...) {
                applyFailure = std::current_exception();
            }
            // Whatever went wrong while applying or waiting, the core's own error and the timeout
            // included, is reported as coreApply. The outer handler picks this up.
            if (applyFailure) {
                throw SubscriptionUpdateError(SubscriptionUpdateFailureKind::coreApply,
                    SubscriptionRules::failureText(applyFailure));
            }
        }
        if (!self || generation != m_generation) {
            co_return;
        }
        m_lastSyncedUrl = url;
        m_s.status->set(SubscriptionStatus::allowedStatus());
        const QDateTime now = m_s.clock->now();
        update([&](SubscriptionUpdateState& s) {
            enterStep(s, SubscriptionUpdatePhase::idle, false, url, managed.id);
            s.bootstrapStatus = SubscriptionBootstrapStatus::success;
            s.lastSuccessAt = now;
            s.initialSyncCompleted = true;
        });
        logLine(QStringLiteral("success url=") + forLog(url));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // This check also swallows the "superseded" exception: within this class a token is cancelled
    // only after the generation was raised, so such a run ends here without showing a failure.
    if (!self || generation != m_generation) {
        co_return;
    }
    const SubscriptionFailure classified = SubscriptionRules::classify(failure, m_s.subscribeInfo->value());
    const QString failureText = SubscriptionRules::formatFailure(failure);
    if (classified.kind != SubscriptionUpdateFailureKind::accessDenied) {
        fail(classified, url);
        logLine(QStringLiteral("failed url=") + forLog(url) + QStringLiteral(" error=") + failureText);
        co_return;
    }
    // The record may give a more exact reason than the refused download; accessDenied is used when
    // it gives none.
    const SubscriptionStatus denied =
        SubscriptionStatus::denied(SubscriptionRules::denialReason(m_s.subscribeInfo->value(), *m_s.clock)
                                       .value_or(SubscriptionDenialReason::accessDenied));
    const std::optional<QString> address = url;
    co_await activateDenial(denied, address);
    if (!self || generation != m_generation) {
        co_return;
    }
    settleDenied(denied, address, SubscriptionBootstrapStatus::failedAccessDenied);
    logLine(QStringLiteral("denied url=") + forLog(url) + QStringLiteral(" error=") + failureText);
}

QCoro::Task<Profile> SubscriptionUpdateNotifier::downloadStoreCommit(const QString& url,
    std::shared_ptr<CancelToken> cancel, bool silent, bool activate, const std::optional<QString>& previous)
{
    Profile managed = Profile::normal(std::nullopt, url);
    const QList<Profile> profiles = m_s.host->profiles();
    // The first profile that already holds this address is reused, so a repeated update works on
    // that entry and not on a new one.
    for (const Profile& p : profiles) {
        if (!p.url.isEmpty() && p.url == url) {
            managed = p;
            break;
        }
    }
    QPointer<SubscriptionUpdateNotifier> self(this);
    const HttpResponse response = co_await m_s.download(url, cancel, silent);
    if (!self || cancel->isCancelled()) {
        // Superseded or discarded: this run writes nothing more.
        throw std::runtime_error("superseded");
    }
    const int status = response.statusCode;
    if (status == 403) {
        throw SubscriptionUpdateError(SubscriptionUpdateFailureKind::accessDenied,
            SubscriptionRules::accessDeniedMessage(m_s.subscribeInfo->value(), *m_s.clock));
    }
    // The download reports HTTP errors as ordinary responses, so the status is judged here: 200 to
    // 299 passes, 403 was taken out above as a denial, the rest fails.
    if (status < 200 || status > 299) {
        // The body's own message is the server's words; without one, the status in the user's language.
        const std::optional<QString> said = SubscriptionBody::errorMessage(response.data);
        ShownText message = ShownText::catalogued(QStringLiteral("subscriptionDownloadFailedHttp"),
            {{QStringLiteral("status"), QString::number(status)}});
        if (said) {
            message = *said;
        }
        throw SubscriptionUpdateError(SubscriptionUpdateFailureKind::unknown, message);
    }
    const std::optional<QByteArray> bytes = SubscriptionBody::contentBytes(response.data);
    if (!bytes || bytes->isEmpty()) {
        throw SubscriptionUpdateError(SubscriptionUpdateFailureKind::invalidContent,
            ShownText::catalogued(QStringLiteral("subscriptionContentEmpty")));
    }
    QMap<QString, std::optional<QString>> headers;
    // Both names are always put in the map; a header the response lacks is stored as none.
    for (const char* name : {"content-disposition", "subscription-userinfo"}) {
        const std::optional<QByteArray> value = response.header(name);
        headers.insert(QString::fromLatin1(name),
            value ? std::optional<QString>(QString::fromUtf8(*value)) : std::nullopt);
    }
    std::optional<Profile> stored;
    std::exception_ptr storeFailure;
    try {
        stored = co_await m_s.host->saveSubscriptionBytes(managed, *bytes, headers);
    } catch (...) {
        storeFailure = std::current_exception();
    }
    if (storeFailure) {
        throw SubscriptionUpdateError(SubscriptionUpdateFailureKind::invalidContent,
            SubscriptionRules::failureText(storeFailure));
    }
    // Saving may have suspended long enough for a newer run to start. Stopping here keeps an
    // outdated run from switching the current profile in commit().
    if (!self || cancel->isCancelled()) {
        throw std::runtime_error("superseded");
    }
    co_await commit(*stored, activate, previous);
    co_return *stored;
}

QCoro::Task<void> SubscriptionUpdateNotifier::commit(const Profile& stored, bool activate,
    const std::optional<QString>& previous)
{
    AccountHost& host = *m_s.host;
    const std::optional<QString> currentId = host.currentProfileId();
    const std::optional<Profile> current = Profile::getProfile(host.profiles(), currentId);
    const bool coreReady = host.coreConfigStatus().ready;
    // True when the account's address has changed and the user is still on the profile of the old
    // one. With previous address A, current profile at A and stored profile at B, the switch to B
    // happens even without `activate`. It is worked out before the host's profiles are changed
    // below.
    const bool previousManagedIsCurrent = previous && !previous->isEmpty() && current && !current->url.isEmpty() &&
        current->url == *previous && *previous != stored.url;
    host.setProfile(stored);
    // With no current profile the stored one is added through the host. Otherwise it becomes
    // current if asked for, if the core is not ready, or if it replaces the old managed profile;
    // in the remaining case the user's own choice of profile stays.
    if (!currentId || currentId->isEmpty()) {
        if (m_state.silent) {
            host.suppressNextProfileApplyLoading();
        }
        co_await host.addProfile(stored);
    } else if (*currentId != stored.id && (activate || !coreReady || previousManagedIsCurrent)) {
        host.setCurrentProfileId(stored.id);
    }
}

QCoro::Task<void> SubscriptionUpdateNotifier::waitForCore(quint64 generation, const QString& profileId)
{
    QPointer<SubscriptionUpdateNotifier> self(this);
    // With the default settings this is 30000 / 150 = 200 polls. At least one is made even if the
    // deadline is shorter than the interval, which is the divisor and must not be zero.
    const qint64 polls = std::max<qint64>(1, m_settings.coreApplyDeadline / m_settings.corePollInterval);
    for (qint64 i = 0; i < polls; ++i) {
        // An outdated wait ends quietly instead of throwing; updateFromUrl() makes the same check
        // afterwards and stops there.
        if (!self || generation != m_generation) {
            co_return;
        }
        const CoreConfigStatus& status = m_s.host->coreConfigStatus();
        // All three must hold: the profile was the last one applied, the core is idle again and no
        // error stands. An error counts as this run's failure only if the last failed profile is
        // this one; otherwise polling goes on.
        if (status.lastAppliedProfileId == profileId && status.phase == CoreConfigPhase::idle && !status.error) {
            co_return;
        }
        if (status.lastFailedProfileId == profileId && status.error) {
            throw std::runtime_error(status.error->toStdString());
        }
        co_await pause(m_settings.corePollInterval);
    }
    if (!self) {
        co_return;
    }
    const CoreConfigStatus& status = m_s.host->coreConfigStatus();
    logLine(QStringLiteral("waitForCoreReady timeout profileId=") + profileId + QStringLiteral(" phase=") +
        (m_s.phaseName ? m_s.phaseName(status.phase) : QString::number(static_cast<int>(status.phase))) +
        QStringLiteral(" applying=") + orNull(status.applyingProfileId) + QStringLiteral(" lastApplied=") +
        orNull(status.lastAppliedProfileId) + QStringLiteral(" lastFailed=") + orNull(status.lastFailedProfileId) +
        QStringLiteral(" err=") + orNull(status.error));
    throw CoreApplyTimeoutError();
}

QCoro::Task<void> SubscriptionUpdateNotifier::activateDenial(const SubscriptionStatus& status,
    const std::optional<QString>& address)
{
    // The denied status is published before the proxy is stopped, so it stands even if stopping
    // takes long or fails.
    m_s.status->set(status);
    AccountHost& host = *m_s.host;
    const std::optional<Profile> current = Profile::getProfile(host.profiles(), host.currentProfileId());
    const std::optional<QString> given = normalise(address);
    // Only a proxy running on the account's own profile is stopped, recognised by the last
    // synchronised address or the one just given. A profile from elsewhere keeps running.
    const bool onManaged =
        current && !current->url.isEmpty() && (current->url == m_lastSyncedUrl || current->url == given);
    if (!onManaged || !host.isProxyRunning()) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await host.stopProxy();
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed stop is only logged, so the caller can still settle the denial. Nothing after the
    // wait touches a member, since the object may be gone by then.
    if (failure) {
        logLine(QStringLiteral("stop managed runtime failed: ") + SubscriptionRules::formatFailure(failure));
    }
}

QCoro::Task<void> SubscriptionUpdateNotifier::retry(bool forceRefreshSubscribeInfo)
{
    // While the core has no ready configuration, the retried profile is made current whatever was
    // selected before.
    const bool activate = !m_s.host->coreConfigStatus().ready;
    const ManagedSubscriptionRetryStrategy strategy = SubscriptionRules::selectManagedSubscriptionRetryStrategy(
        m_state.failureKind, forceRefreshSubscribeInfo, normalise(m_knownUrl).has_value(), m_s.status->value());
    if (strategy == ManagedSubscriptionRetryStrategy::downloadKnownUrl) {
        const QString known = *m_knownUrl;
        const std::optional<QString> previous = m_lastSyncedUrl;
        // The null token makes this a run of its own, with a new generation, and skips fetching
        // the subscription record.
        co_await updateFromUrl(known, false, activate, previous, nullptr);
        co_return;
    }
    const bool fallback = strategy == ManagedSubscriptionRetryStrategy::refreshSubscribeInfoWithKnownUrlFallback;
    const std::optional<QString> noPrevious;
    co_await syncManagedSubscription(false, true, activate, fallback, noPrevious);
}

QCoro::Task<SubscriptionBootstrapStatus> SubscriptionUpdateNotifier::bootstrapSubscription(bool resumed,
    bool interactive)
{
    const std::optional<QString> noPrevious;
    // `resumed` decides whether the run is silent and `interactive` whether the profile is made
    // current. The record is not force-refreshed and a failure to fetch it has no fallback to a
    // known address.
    co_return co_await syncManagedSubscription(resumed, false, interactive, false, noPrevious);
}

QCoro::Task<void> SubscriptionUpdateNotifier::updateManagedProfile(const QString& previousSubscribeUrl)
{
    // Copied before the first wait because the parameter is a reference to the caller's string.
    const QString previous = previousSubscribeUrl;
    QPointer<SubscriptionUpdateNotifier> self(this);
    const std::optional<QString> previousArgument = previous;
    const SubscriptionBootstrapStatus outcome =
        co_await syncManagedSubscription(false, true, false, false, previousArgument);
    if (outcome == SubscriptionBootstrapStatus::success) {
        co_return;
    }
    // The outcome alone carries no text, so the message is read from the state. If the object is
    // gone or the state has no message, the general fallback text is thrown instead.
    QString message = self ? textOf(m_state.errorMessage).value_or(QString()) : QString();
    if (message.isEmpty()) {
        message = texts::subscriptionUpdateFailedFallback();
    }
    throw std::runtime_error(message.toStdString());
}

}  // namespace veskar
