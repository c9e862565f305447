/*
 * Downloads a URL into memory under time and size limits and turns each failed ending into a
 * DownloadError that carries a catalogue key. getFileResponseForUrl builds the request, hands it
 * to sendBounded, and judges the reply in a fixed order: time-out or size first, then the HTTP
 * status, then the network error. The coroutine reads the client's members again after it resumes,
 * so the client must outlive every download it started.
 */
#include "base/DownloadClient.h"

#include "net/BoundedRequest.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <optional>

#ifndef VESKAR_DOWNLOAD_MAX_BYTES
// The cap is 64 * 1,048,576 = 67,108,864 bytes unless the build defines its own value.
#define VESKAR_DOWNLOAD_MAX_BYTES (qint64(64) << 20)
#endif

namespace veskar {

std::optional<QString> DownloadResponse::header(const QByteArray& lowerCaseName) const
{
    // The lookup is case-sensitive and the names were stored in lower case, so "etag" can match
    // but "ETag" finds nothing.
    const auto it = headers.find(lowerCaseName);
    if (it == headers.end()) {
        return std::nullopt;
    }
    return QString::fromUtf8(it.value());
}

DownloadClient::DownloadClient(std::function<QString()> userAgent) : DownloadClient(std::move(userAgent), Timeouts{})
{ }

DownloadClient::DownloadClient(std::function<QString()> userAgent, Timeouts timeouts)
    : DownloadClient(std::move(userAgent), timeouts, builtMaxBodyBytes())
{ }

DownloadClient::DownloadClient(std::function<QString()> userAgent, Timeouts timeouts, qint64 maxBodyBytes)
    : m_userAgent(std::move(userAgent)), m_timeouts(timeouts), m_maxBodyBytes(maxBodyBytes)
{ }

qint64 DownloadClient::builtMaxBodyBytes()
{
    return qint64(VESKAR_DOWNLOAD_MAX_BYTES);
}

// Defined here because the header only forward-declares QNetworkAccessManager, and the unique_ptr
// needs the full type to delete it.
DownloadClient::~DownloadClient() = default;

QString DownloadClient::defaultUserAgent(const QString& version)
{
    return QStringLiteral("Torvane/v") + version + QStringLiteral(" clash-verge Platform/windows");
}

QCoro::Task<DownloadResponse> DownloadClient::getFileResponseForUrl(QUrl url)
{
    QNetworkRequest request(url);
    if (m_userAgent) {
        request.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent());
    }
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    if (m_maxRedirects) {
        request.setMaximumRedirectsAllowed(*m_maxRedirects);
    }
    // Made on the first download: most starts download nothing, and the manager's set-up is
    // paid before the first window otherwise.
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
    }
    BoundedRequest bounded;
    bounded.request = request;
    // No sign of a connection apart from the request going out: until then it is all sending.
    bounded.timeouts = {m_timeouts.send, m_timeouts.send, m_timeouts.receive, m_timeouts.overall};
    bounded.maxBodyBytes = m_maxBodyBytes;
    auto sending = sendBounded(*m_network, std::move(bounded));
    BoundedReply reply = co_await std::move(sending);
    // How the request ended is looked at before the status, so a 200 answer that runs into the cap
    // is reported as too large and not as a success.
    switch (reply.ended) {
    case BoundedReply::Ended::timedOut: {
        QString timedOut;
        // With no phase named, the limit that ran out is the overall one.
        if (!reply.timedOutIn) {
            timedOut = QStringLiteral("not finished within %1 ms").arg(m_timeouts.overall.count());
        } else if (*reply.timedOutIn == RequestPhaseTimer::Phase::receiving) {
            timedOut = QStringLiteral("no answer for %1 ms").arg(m_timeouts.receive.count());
        } else {
            timedOut = QStringLiteral("the request was not sent within %1 ms").arg(m_timeouts.send.count());
        }
        throw DownloadError(QStringLiteral("failureNoAnswer"), "Download failed: " + timedOut.toStdString());
    }
    case BoundedReply::Ended::tooLarge:
        throw DownloadError(QStringLiteral("failureAnswerTooLarge"),
            QStringLiteral("Download failed: the body is larger than %1 bytes").arg(m_maxBodyBytes).toStdString());
    // These endings are not decided here; the status and the error below tell success from
    // failure.
    case BoundedReply::Ended::finished:
    case BoundedReply::Ended::notWritten:
    case BoundedReply::Ended::stopped:
        break;
    }
    DownloadResponse response;
    response.status = reply.statusCode();
    const bool statusOk = response.status >= 200 && response.status <= 299;
    // A status of 0 means there is no HTTP status to report, so it skips this error and is caught
    // by the next check. For example, 404 throws here with "404" as the argument, while 0 ends as
    // failureUnreachable with the network's own error text.
    if (response.status != 0 && !statusOk) {
        throw DownloadError(QStringLiteral("subscriptionDownloadFailedHttp"),
            "Download failed with HTTP status " + std::to_string(response.status),
            {{QStringLiteral("status"), QString::number(response.status)}});
    }
    // A good status line followed by a cut-off body or a time-out is no download.
    if (reply.error != QNetworkReply::NoError || !statusOk) {
        throw DownloadError(QStringLiteral("failureUnreachable"), "Download failed: " + reply.errorString.toStdString(),
            {{QStringLiteral("error"), reply.errorString}});
    }
    response.body = std::move(reply.body);
    for (const auto& [name, value] : reply.headers) {
        // Lower case is what DownloadResponse::header relies on. insert replaces an earlier value,
        // so when a name occurs twice the last one stays.
        response.headers.insert(name.toLower(), value);
    }
    co_return response;
}

}  // namespace veskar
