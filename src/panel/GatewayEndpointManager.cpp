/*
 * Keeps the list of gateway endpoints and the current main one, and finds a working endpoint by
 * probing several at once. Both bootstrap() and newMainProbe() hand a queue to runPool(), where
 * launch() fills the free slots and every runProbe() either settles the round with a healthy
 * answer or calls launch() again. A start-up round stores its winner itself, while a later round
 * leaves that to promote(). The last good host is kept in the preferences, so the next start can
 * try it first. bootstrap() has to run before probeForNewMain() is of use, since it fills the host
 * list and installs the clock offset provider.
 */
#include "panel/GatewayEndpointManager.h"

#include "panel/AddressPolicy.h"
#include "panel/ApiService.h"
#include "panel/PanelLogging.h"
#include "panel/PanelPreferences.h"
#include "panel/PanelTexts.h"
#include "panel/SafeTypeConverter.h"

#include <QDebug>

namespace veskar {

// The base class is initialised first, so it copies the text before message takes it over by move.
GatewayBootstrapError::GatewayBootstrapError(QString m, QString d)
    : std::runtime_error(m.toStdString()), message(std::move(m)), diagnostics(std::move(d))
{ }

/// The state of one probing round: a queue worked off by a few probes at a time.
struct GatewayEndpointManager::Pool {
    // Endpoints not started yet; launch() takes them from the front.
    QStringList queue;
    int total = 0;
    int started = 0;
    int running = 0;
    int size = 1;
    bool startup = false;
    Progress progress;
    std::shared_ptr<QList<GatewayProbeResult>> results;
    // Set once, by the first healthy answer or by an exhausted queue. From then on launch() starts
    // nothing and no second settled signal is sent.
    bool settled = false;
    // The healthy endpoint. At start-up it is filled in later than settled, once the preference
    // write is done.
    std::optional<QString> outcome;
    OutcomeSignal signal;
};

GatewayEndpointManager::GatewayEndpointManager(PanelPreferences& preferences, const Clock& clock,
    GatewayEndpointSettings settings, QObject* parent)
    : QObject(parent), m_preferences(preferences), m_clock(clock), m_settings(std::move(settings)),
      m_probeClient(new HttpClient(this))
{
    if (m_settings.lastGoodHostKey.isEmpty()) {
        m_settings.lastGoodHostKey = preferenceKey(QStringLiteral("last_good_host"));
    }
    HttpRequestOptions& d = m_probeClient->defaults();
    // The .invalid domain is reserved and never resolves, so this is only a placeholder; probe()
    // names the real target in gateway.endpointOverride.
    d.baseUrl = QUrl(QStringLiteral("https://probe.invalid"));
    d.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"},
        {"User-Agent", SecureGateway::kOuterUserAgent}};
    d.connectTimeout = d.sendTimeout = d.receiveTimeout = m_settings.probeTimeout;
    // Other statuses than 200 must arrive as responses, because probe() turns them into a message
    // itself.
    d.acceptAllStatuses = true;
    // The envelope is installed from the start, so a probe can never leave unsealed.
    m_probeGateway = std::make_shared<SecureGateway>(
        [this]() -> QCoro::Task<qint64> {
            // Looked up at call time, so a provider installed later by bootstrap() takes effect;
            // before that the offset is 0.
            if (!m_offsetProvider) {
                co_return 0;
            }
            co_return co_await m_offsetProvider();
        },
        m_clock, m_settings.masterKey);
    m_probeClient->addInterceptor(m_probeGateway);
}

GatewayEndpointManager::~GatewayEndpointManager()
{
    // Probes still running (the rest of a round a healthy answer has settled) end now as
    // cancelled, while the manager they report to is whole; otherwise they would wait for good
    // once the probe client and its replies are gone.
    m_closing = true;
    m_probeClient->cancelAll();
}

std::optional<QString> GatewayEndpointManager::normalizeHost(const QString& host)
{
    QString h = host.trimmed();
    if (h.isEmpty()) {
        return std::nullopt;
    }
    if (!h.startsWith(u"http://") && !h.startsWith(u"https://")) {
        h.prepend(QStringLiteral("https://"));
    }
    while (h.endsWith(u'/')) {
        h.chop(1);
    }
    // Panel traffic carries the session: plain http only where it cannot leave the machine.
    if (!isAllowedPanelAddress(QUrl(h))) {
        qCWarning(lcPanel).noquote() << "[Bootstrap] endpoint refused:" << h;
        return std::nullopt;
    }
    return h;
}

QStringList GatewayEndpointManager::normalizeHosts(const QStringList& hosts)
{
    QStringList out;
    for (const QString& h : hosts) {
        if (auto n = normalizeHost(h); n && !out.contains(*n)) {
            out.append(*n);
        }
    }
    return out;
}

QString GatewayEndpointManager::formatBootstrapSummary(const QList<GatewayProbeResult>& results,
    const QStringList& endpoints)
{
    QStringList lines{QStringLiteral("gateway bootstrap failed"),
        QStringLiteral("endpoints: ") + endpoints.join(QStringLiteral(", "))};
    // Results stand in the order the probes finished, which can differ from the order of the
    // endpoints line. A result without a message reads "error=unknown".
    for (const auto& r : results) {
        lines.append(QStringLiteral("%1 latency=%2ms error=%3")
                         .arg(r.endpoint)
                         .arg(r.latency)
                         .arg(r.message.value_or(QStringLiteral("unknown"))));
    }
    if (results.isEmpty()) {
        lines.append(QStringLiteral("no probe results"));
    }
    return lines.join(u'\n').trimmed();
}

// Reports failures derived from std::exception as an unhealthy result instead of throwing. Healthy
// means status 200 with a JSON object in which a "data" field is found; otherwise the message says
// why, as far as a reason is known.
QCoro::Task<GatewayProbeResult> GatewayEndpointManager::probe(QString endpoint)
{
    const auto normalized = normalizeHost(endpoint);
    if (!normalized) {
        co_return GatewayProbeResult{endpoint, false, 0, QStringLiteral("invalid endpoint")};
    }
    const qint64 start = m_clock.nowMs();
    HttpRequestOptions options = m_probeClient->options("GET", QStringLiteral("/api/v1/guest/comm/config"));
    options.gateway.endpointOverride = *normalized;
    GatewayProbeResult result{*normalized, false, 0, std::nullopt};
    try {
        const HttpResponse response = co_await m_probeClient->send(std::move(options));
        result.latency = m_clock.nowMs() - start;
        if (response.statusCode == 200 && response.data.isJsonObject()) {
            if (json::field(response.data.json, "data")) {
                result.healthy = true;
            } else if (const Json* m = json::field(response.data.json, "message")) {
                result.message = SafeTypeConverter::textForm(*m);
            } else {
                result.message = texts::gatewayEmptyResponseData();
            }
        } else if (response.statusCode == 200) {
            result.message = texts::gatewayResponseFormatError();
        } else {
            result.message = httpStatusText(response.statusCode);
        }
    } catch (const HttpError& e) {
        result.latency = m_clock.nowMs() - start;
        // An error without text leaves the message unset, which the summary shows as "unknown".
        if (!e.message.isEmpty()) {
            result.message = e.message;
        }
    } catch (const std::exception& e) {
        result.latency = m_clock.nowMs() - start;
        result.message = QString::fromUtf8(e.what());
    }
    co_return result;
}

// Fills the free slots from the queue, and settles the round without an outcome once the queue is
// empty and nothing runs. A probe that ends without suspending calls back into this method from
// inside the loop, so the conditions are read afresh on each pass.
void GatewayEndpointManager::launch(const std::shared_ptr<Pool>& pool)
{
    if (m_closing) {
        pool->queue.clear();
    }
    while (!pool->settled && pool->running < pool->size && !pool->queue.isEmpty()) {
        const QString endpoint = pool->queue.takeFirst();
        ++pool->started;
        ++pool->running;
        if (pool->startup && pool->progress) {
            pool->progress(texts::gatewayCheckingAvailabilityWithCount(pool->started, pool->total));
        }
        runProbe(pool, endpoint);
    }
    if (!pool->settled && pool->queue.isEmpty() && pool->running == 0) {
        pool->settled = true;
        emit pool->signal.settled();
    }
}

// launch() does not hold on to the returned task, so the coroutine takes the pool and endpoint by
// value to keep them alive across its awaits.
QCoro::Task<void> GatewayEndpointManager::runProbe(std::shared_ptr<Pool> pool, QString endpoint)
{
    GatewayProbeResult result;
    try {
        result = co_await probe(endpoint);
    } catch (const std::exception& e) {
        // An exception must still become a result, otherwise running would never drop and the
        // round could not end.
        result = GatewayProbeResult{endpoint, false, 0, QString::fromUtf8(e.what())};
    }
    if (pool->results) {
        pool->results->append(result);
    }
    if (result.healthy && !pool->settled) {
        // Settle first so no further probe starts while the write is awaited.
        pool->settled = true;
        if (pool->startup) {
            m_main = result.endpoint;
            co_await m_preferences.setString(m_settings.lastGoodHostKey, result.endpoint);
            if (pool->progress) {
                pool->progress(texts::gatewayAvailableEndpointConfirmed());
            }
        }
        // The outcome has to be in place before the signal, because runPool() reads it as soon as
        // it wakes.
        pool->outcome = result.endpoint;
        --pool->running;
        emit pool->signal.settled();
        co_return;
    }
    --pool->running;
    launch(pool);
}

QCoro::Task<std::optional<QString>> GatewayEndpointManager::runPool(QStringList queue, bool startup, Progress progress,
    std::shared_ptr<QList<GatewayProbeResult>> results)
{
    auto pool = std::make_shared<Pool>();
    pool->queue = queue;
    pool->total = int(queue.size());
    // At most poolSize probes run together, and no more than there are endpoints: with the default
    // of 4, two hosts give 2 and ten give 4.
    pool->size = std::min(m_settings.poolSize, std::max(1, int(queue.size())));
    pool->startup = startup;
    pool->progress = std::move(progress);
    pool->results = results;
    launch(pool);
    // A round that ended inside launch() has already sent its signal, so waiting for it would
    // never finish. The second condition covers a start-up round that is settled but still writing
    // the preference: its outcome is missing and its signal is yet to come.
    if (!pool->settled || (pool->startup && !pool->outcome && pool->running > 0)) {
        co_await qCoro(&pool->signal, &OutcomeSignal::settled);
    }
    co_return std::optional<QString>(pool->outcome);
}

QCoro::Task<QString> GatewayEndpointManager::bootstrap(QStringList hosts, Progress progress,
    OffsetProvider offsetProvider)
{
    // Installed before the first probe, since the probe gateway asks for the offset through it.
    m_offsetProvider = std::move(offsetProvider);
    const QStringList endpoints = normalizeHosts(hosts);
    if (endpoints.isEmpty()) {
        throw PanelError(texts::bootConfigHostsEmpty());
    }
    QStringList order = endpoints;
    if (const auto stored = m_preferences.getString(m_settings.lastGoodHostKey)) {
        // The stored host counts only if it is still in the given list. With "b" stored, a, b, c
        // is probed as b, a, c.
        if (const auto last = normalizeHost(*stored); last && order.contains(*last)) {
            order.removeAll(*last);
            order.prepend(*last);
        }
    }
    m_hosts = order;
    // A provisional choice until a healthy probe replaces it; it stays in place when all probes
    // fail.
    m_main = order.first();
    auto results = std::make_shared<QList<GatewayProbeResult>>();
    const auto outcome = co_await runPool(order, true, std::move(progress), results);
    if (!outcome) {
        throw GatewayBootstrapError(texts::gatewayProbeFailedNoAvailable(), formatBootstrapSummary(*results, order));
    }
    co_return *outcome;
}

void GatewayEndpointManager::promote(const QString& endpoint)
{
    const auto normalized = normalizeHost(endpoint);
    // The current main endpoint returns early, which spares a needless preference write.
    if (!normalized || normalized == m_main) {
        return;
    }
    if (!m_hosts.contains(*normalized)) {
        m_hosts.append(*normalized);
    }
    m_main = normalized;
    // The write is started but not awaited, so mainEndpoint() has already changed when this
    // returns.
    m_preferences.setString(m_settings.lastGoodHostKey, *normalized);
}

QStringList GatewayEndpointManager::otherHosts() const
{
    QStringList others;
    for (const QString& h : m_hosts) {
        if (h != m_main) {
            others.append(h);
        }
    }
    return others;
}

void GatewayEndpointManager::setNetworkContext(GatewayNetworkContext context)
{
    if (context != m_context) {
        m_context = context;
        // An answer given for one network context must not decide for the other.
        m_rememberedAnswer.reset();
    }
}

QCoro::Task<std::optional<QString>> GatewayEndpointManager::probeForNewMain(bool allowInteractiveProbe, QString reason)
{
    // Only one search runs at a time. A caller arriving meanwhile shares its outcome, and its own
    // reason and interactive flag are not used.
    if (m_newMainInFlight.isRunning()) {
        auto joining = m_newMainInFlight.call(false, {});
        co_return co_await std::move(joining);
    }
    if (otherHosts().isEmpty()) {
        co_return std::nullopt;
    }
    std::optional<QString> outcome;
    try {
        auto probing = m_newMainInFlight.call(false,
            [this, allowInteractiveProbe, reason](bool) { return newMainProbe(allowInteractiveProbe, reason); });
        outcome = co_await std::move(probing);
    } catch (...) {
        // A failed search counts as no endpoint found, so the caller can go on to report its
        // original error.
        outcome.reset();
    }
    co_return outcome;
}

QCoro::Task<std::optional<QString>> GatewayEndpointManager::newMainProbe(bool allowInteractive, QString reason)
{
    // Without installed hooks even an interactive call probes without asking and sends no notices.
    const bool hooks = uiHooks.has_value();
    const bool notify = allowInteractive && hooks;
    try {
        bool proceed = true;
        bool asked = false;
        if (allowInteractive && hooks) {
            const qint64 now = m_clock.nowMs();
            // With the default of 60000 ms, an answer to a question put at 100000 is reused at
            // 130000, and the user is asked again at 160000. A refusal is remembered as well.
            if (m_rememberedAnswer && now - m_rememberedAnswer->second < m_settings.answerMemory.count()) {
                proceed = m_rememberedAnswer->first;
            } else {
                const GatewayProbePrompt prompt{reason, m_context};
                proceed = co_await uiHooks->confirm(prompt);
                // The time was taken before asking, so the memory runs from the question and not
                // from the reply.
                m_rememberedAnswer = std::make_pair(proceed, now);
                asked = true;
            }
        }
        if (!proceed) {
            // A refusal taken from memory ends silently; only a fresh one is announced.
            if (asked && notify) {
                emit probeNotice(texts::gatewayProbeCanceled());
            }
            co_return std::nullopt;
        }
        if (notify) {
            emit probeNotice(texts::gatewayProbingAvailableEndpoints());
        }
        // Taken again: the main endpoint may have changed while the user was asked.
        const auto found = co_await runPool(otherHosts(), false, {}, nullptr);
        if (!found) {
            if (notify) {
                emit probeFailure(texts::gatewayProbeFailedNoAvailable());
            }
            co_return std::nullopt;
        }
        promote(*found);
        if (notify) {
            emit probeNotice(texts::gatewayProbeSwitchedToAvailable());
        }
        co_return found;
    } catch (const std::exception&) {
        if (notify) {
            emit probeFailure(texts::gatewayProbeErrorTryLater());
        }
        co_return std::nullopt;
    }
}

}  // namespace veskar
