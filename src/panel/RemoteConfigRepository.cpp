/*
 * Finds the remote configuration by racing all sources and taking the first that yields one. A
 * source with an http or https scheme is read directly; any other is taken as a domain whose TXT
 * records are asked for through up to two resolvers, themselves raced. The steps below fetch
 * answer none on a failed reading and note the reason in a shared block of lines, and fetch turns
 * an overall failure into an exception carrying the collected report. Cancel tokens run downwards:
 * each source gets the token of fetch, and each DNS race a child of it.
 */
#include "panel/RemoteConfigRepository.h"

#include "brand/Brand.h"
#include "model/BoundedJson.h"
#include "panel/AddressPolicy.h"
#include "panel/FirstSuccess.h"
#include "panel/PanelBuildSettings.h"
#include "panel/PanelLogging.h"
#include "panel/PanelTexts.h"
#include "panel/SafeTypeConverter.h"

#include <QDebug>

namespace veskar {

// The base class is built first, so the message is copied into what() before it is moved into the
// member.
RemoteConfigFetchError::RemoteConfigFetchError(QString m, QString d)
    : std::runtime_error(m.toStdString()), message(std::move(m)), diagnostics(std::move(d))
{ }

QCoro::Task<std::optional<HttpResponse>> NetworkRetryInterceptor::onError(HttpError& error)
{
    // Only failures of the connection or its timing are worth sending again; another kind of error
    // is left as it is.
    const bool retryable = error.kind == HttpErrorKind::connectionTimeout || error.kind == HttpErrorKind::sendTimeout ||
        error.kind == HttpErrorKind::receiveTimeout || error.kind == HttpErrorKind::connectionError;
    const int count = error.request.retries;
    // The count travels inside the request, so it carries over to a resend that fails in turn. A
    // request that starts at 0 is sent again with 1 and then with 2, and a failure at 2 is final:
    // three sends at most.
    if (!retryable || count >= 2) {
        co_return std::nullopt;
    }
    HttpRequestOptions again = error.request;
    again.retries = count + 1;
    try {
        co_return co_await m_client.send(std::move(again));
    } catch (const HttpError&) {
        throw;
    } catch (const std::exception& e) {
        // A failure of another type is wrapped, so that what leaves here is an HttpError tied to
        // the request.
        throw HttpError::carrying(e, error.request);
    }
}

RemoteConfigRepository::RemoteConfigRepository(RemoteConfigSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_client(new HttpClient(this))
{
    // An explicit list replaces the built-in sources even when it is empty, whereas an empty
    // resolver list below falls back to the built-in resolvers.
    if (m_settings.sources) {
        m_sources = *m_settings.sources;
    } else {
        for (const std::string& s : Brand::configSources()) {
            m_sources.append(QString::fromStdString(s));
        }
    }
    if (m_settings.resolvers.isEmpty()) {
        m_settings.resolvers = QString::fromLatin1(build::kDohResolvers).split(u',', Qt::SkipEmptyParts);
    }
    HttpRequestOptions& d = m_client->defaults();
    d.headers = {{"Accept", "application/json"}, {"Content-Type", "application/json"},
        {"User-Agent", "Mozilla/5.0 (QtNetwork) Kestrane"}};
    d.connectTimeout = m_settings.connectTimeout;
    d.sendTimeout = m_settings.sendTimeout;
    d.receiveTimeout = m_settings.receiveTimeout;
    // The document names the gateways: a redirect must not take the fetch elsewhere.
    d.redirectPolicy = RedirectPolicy::none;
    m_client->addInterceptor(std::make_shared<NetworkRetryInterceptor>(*m_client));
}

std::optional<RemoteConfig> RemoteConfigRepository::decodeAnswers(const Json& reply)
{
    try {
        const Json* answers = json::field(reply, "Answer");
        if (!answers || !answers->is_array() || answers->empty()) {
            return std::nullopt;
        }
        QString joined;
        for (const Json& item : *answers) {
            const Json* type = json::field(item, "type");
            const Json* data = json::field(item, "data");
            // Type 16 is TXT. A DNS answer can hold other records too, such as the CNAME that led
            // to the text, and these are passed over without failing the reply.
            if (!item.is_object() || !type || !type->is_number() || type->get<double>() != 16 || !data) {
                continue;
            }
            QString piece = SafeTypeConverter::textForm(*data);
            // One string in a TXT record holds at most 255 bytes, so a long document comes as
            // several quoted parts: "abc" "def" becomes abcdef. Records are then joined in the
            // order of the reply. Since the quotes are dropped, JSON with keys has to be published
            // in Base64 to survive this.
            piece.remove(u'"');
            piece.remove(u' ');
            joined += piece;
        }
        if (joined.isEmpty()) {
            return std::nullopt;
        }
        const auto object = RemoteConfigDecoder::decode(Json(joined.toStdString()));
        if (!object) {
            return std::nullopt;
        }
        // An object without a required key throws here and ends as none, just like a text that
        // cannot be decoded.
        return RemoteConfig::fromJson(*object);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Asks one resolver for the domain's TXT records through its JSON interface. Failures of the
// request or the reply become none plus a line in the block, so they do not escape into the race.
// Both lookups write to the same block, which is why their lines begin with the prefix.
QCoro::Task<std::optional<RemoteConfig>> RemoteConfigRepository::resolve(QString resolver, QString prefix,
    QString domain, std::shared_ptr<QStringList> block, Cancel cancel)
{
    QString failure;
    try {
        HttpRequestOptions options = m_client->options("GET", resolver + QStringLiteral("/resolve"));
        options.queryParameters = {{QStringLiteral("name"), domain}, {QStringLiteral("type"), QStringLiteral("TXT")}};
        // Lets a reply such as 404 or 500 come back as a response, so its status is noted below
        // and not lost in a general error.
        options.acceptAllStatuses = true;
        options.cancelToken = std::move(cancel);
        const HttpResponse response = co_await m_client->send(std::move(options));
        block->append(QStringLiteral("%1_dns_status: %2").arg(prefix).arg(response.statusCode));
        if (response.statusCode != 200) {
            block->append(QStringLiteral("%1_dns_error: HTTP %2").arg(prefix).arg(response.statusCode));
            co_return std::nullopt;
        }
        Json body = response.data.json;
        // The reply may arrive parsed or as text; only text still has to be parsed.
        if (response.data.kind == ResponseData::Kind::text) {
            body = json::parseBoundedOrDiscarded<Json>(response.data.text.toStdString());
        }
        if (!body.is_object()) {
            block->append(prefix + QStringLiteral("_dns_error: invalid response"));
            co_return std::nullopt;
        }
        const Json* status = json::field(body, "Status");
        // This is the DNS response code, separate from the HTTP status: a reply with HTTP 200 can
        // still carry 3, which means that the domain does not exist.
        if (!status || !status->is_number() || status->get<double>() != 0) {
            block->append(prefix + QStringLiteral("_dns_error: status ") +
                (status ? SafeTypeConverter::textForm(*status) : QStringLiteral("null")));
            co_return std::nullopt;
        }
        auto config = decodeAnswers(body);
        if (!config) {
            block->append(prefix + QStringLiteral("_dns_error: decode_failed"));
        }
        co_return config;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    block->append(prefix + QStringLiteral("_dns_error: ") + failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<RemoteConfig>> RemoteConfigRepository::fetchDns(QString domain,
    std::shared_ptr<QStringList> block, Cancel cancel)
{
    block->append(QStringLiteral("domain: ") + domain);
    std::vector<QCoro::Task<std::optional<RemoteConfig>>> lookups;
    // The losing resolver's lookup is cancelled once the race is decided.
    const Cancel race = cancel->child();
    const QStringList prefixes{QStringLiteral("ali"), QStringLiteral("google")};
    // At most two resolvers are asked, one per prefix, and a third in the list is ignored. The
    // prefix goes by position, so the first resolver is reported as "ali" whatever its address is.
    for (int i = 0; i < std::min<int>(2, int(m_settings.resolvers.size())); ++i) {
        lookups.push_back(resolve(m_settings.resolvers[i].trimmed(), prefixes[i], domain, block, race));
    }
    QString failure;
    try {
        // An answer of none does not win, so a resolver that fails quickly cannot beat a slower
        // one that succeeds.
        auto config = co_await firstSuccess<std::optional<RemoteConfig>>(
            std::move(lookups), [](const std::optional<RemoteConfig>& c) { return c.has_value(); }, m_settings.dnsRace);
        // Only this race's own token is cancelled here; the token shared with the other sources is
        // left to fetch.
        race->cancel();
        co_return config;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    race->cancel();
    block->append(QStringLiteral("dns_error: ") + failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<RemoteConfig>> RemoteConfigRepository::fetchAddress(QString address,
    std::shared_ptr<QStringList> block, Cancel cancel)
{
    // The document names the gateways: plain http only where it cannot be tampered with.
    if (!isAllowedPanelAddress(QUrl(address))) {
        block->append(QStringLiteral("url_error: plain http is allowed only on loopback"));
        co_return std::nullopt;
    }
    QString failure;
    try {
        HttpRequestOptions options = m_client->options("GET", address);
        // Asked for as text because the document may be JSON or Base64, and the decoder tells them
        // apart.
        options.responseType = ResponseType::text;
        options.acceptAllStatuses = true;
        options.cancelToken = std::move(cancel);
        const HttpResponse response = co_await m_client->send(std::move(options));
        block->append(QStringLiteral("url_status: %1").arg(response.statusCode));
        if (response.statusCode != 200) {
            block->append(QStringLiteral("url_error: HTTP %1").arg(response.statusCode));
            co_return std::nullopt;
        }
        const auto object = RemoteConfigDecoder::decode(Json(response.data.text.toStdString()));
        if (!object) {
            block->append(QStringLiteral("url_error: decode_failed"));
            co_return std::nullopt;
        }
        // A decoded document that lacks a required key throws, and the handler below notes it, so
        // the source counts as failed.
        co_return RemoteConfig::fromJson(*object);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    block->append(QStringLiteral("url_error: ") + failure);
    co_return std::nullopt;
}

QCoro::Task<std::optional<RemoteConfig>> RemoteConfigRepository::fetchSource(QString source, Diagnostics diagnostics,
    Cancel cancel)
{
    source = source.trimmed();
    if (source.isEmpty()) {
        co_return std::nullopt;
    }
    // Each source gathers its lines in its own block and adds them to the report in one piece at
    // the end, so sources running side by side do not mix their lines.
    auto block = std::make_shared<QStringList>();
    block->append(QStringLiteral("source: ") + source);
    qCDebug(lcPanel).noquote() << QStringLiteral("[RemoteConfig] fetching source=") + source;
    // The test is case-sensitive, and whatever does not match, such as a bare domain, is looked up
    // through DNS.
    const bool isUrl = source.startsWith(u"http://") || source.startsWith(u"https://");
    std::optional<RemoteConfig> config;
    if (isUrl) {
        block->append(QStringLiteral("type: url"));
        config = co_await fetchAddress(source, block, std::move(cancel));
    } else {
        block->append(QStringLiteral("type: dns"));
        config = co_await fetchDns(source, block, std::move(cancel));
    }
    if (config) {
        block->append(QStringLiteral("result: success"));
        qCDebug(lcPanel).noquote()
            << QStringLiteral("[RemoteConfig] success source=%1 type=%2").arg(source, isUrl ? u"url" : u"dns");
    } else {
        block->append(QStringLiteral("result: failed"));
    }
    const QString entry = block->join(u'\n').trimmed();
    if (!entry.isEmpty()) {
        diagnostics->append(entry);
    }
    co_return config;
}

void RemoteConfigRepository::cancelAll()
{
    m_client->cancelAll();
}

QCoro::Task<RemoteConfig> RemoteConfigRepository::fetch(std::chrono::milliseconds timeout)
{
    // Shared ownership, since a source that lost the race may still be finishing and adding its
    // lines after this coroutine is done.
    auto diagnostics = std::make_shared<QStringList>();
    diagnostics->append(QStringLiteral("sources: ") + m_sources.join(QStringLiteral(", ")));
    std::vector<QCoro::Task<std::optional<RemoteConfig>>> fetches;
    // Sources still running when the race is decided (or has timed out) are cancelled.
    const auto cancel = std::make_shared<CancelToken>();
    for (const QString& source : m_sources) {
        // A QCoro task starts running when it is called, so the sources are under way together
        // before the race is awaited.
        fetches.push_back(fetchSource(source, diagnostics, cancel));
    }
    QString error;
    try {
        auto config = co_await firstSuccess<std::optional<RemoteConfig>>(
            std::move(fetches), [](const std::optional<RemoteConfig>& c) { return c.has_value(); }, timeout);
        cancel->cancel();
        // The predicate accepts only an optional that holds a value, so there is one to take here.
        co_return RemoteConfig(*config);
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }
    cancel->cancel();
    qCDebug(lcPanel).noquote() << QStringLiteral("[RemoteConfig] fetch failed: ") + error;
    QString report;
    // A source adds its entry only when it ends, so one that is still running shows up just by its
    // name in the first line.
    for (const QString& entry : *diagnostics) {
        report += entry + u'\n';
    }
    report += QStringLiteral("error: ") + error + QStringLiteral("\nstack:\n");
    throw RemoteConfigFetchError(texts::cannotGetConfigError(), report.trimmed());
}

}  // namespace veskar
