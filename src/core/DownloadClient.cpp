/*
 * Downloads a URL into memory with limits on time, size and redirects. getFileResponseForUrl()
 * starts the request, lets timers and reply signals abort it, and waits for its end in one place.
 * The signal handlers just note a reason in a local variable and abort; the code after the wait
 * turns that reason, the HTTP status or the network error into a DownloadError. A response is
 * returned for a complete body with a 2xx status.
 */
#include "core/DownloadClient.h"

#include "core/ArrivedBytes.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <optional>

#ifndef VESKAR_DOWNLOAD_MAX_BYTES
// 64 shifted left by 20 bits is 67,108,864 bytes, or 64 MiB. A build may define another cap.
#define VESKAR_DOWNLOAD_MAX_BYTES (qint64(64) << 20)
#endif

namespace veskar {

std::optional<QString> DownloadResponse::header(const QByteArray& lowerCaseName) const
{
    // Keys are stored in lower case, so a name with capitals is not found.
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
    QNetworkReply* reply = m_network->get(request);

    // One timer, armed for the phase the request is in: sending, then receiving, where every
    // sign of the answer starts the silence anew.
    QTimer timer;
    timer.setSingleShot(true);
    std::optional<QString> timedOut;
    bool sent = false;
    // The handlers capture locals of this coroutine by reference. They stay valid across the wait,
    // because the locals live in the coroutine's frame until it ends.
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        timedOut = sent ? QStringLiteral("no answer for %1 ms").arg(m_timeouts.receive.count())
                        : QStringLiteral("the request was not sent within %1 ms").arg(m_timeouts.send.count());
        reply->abort();
    });
    auto receiving = [&] {
        sent = true;
        timer.start(m_timeouts.receive);
    };
    // A server that sends a byte now and then never lets the silence run out: the attempt as a
    // whole has a deadline too.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        timedOut = QStringLiteral("not finished within %1 ms").arg(m_timeouts.overall.count());
        reply->abort();
    });
    // The body is taken as it arrives, so no more than the cap is ever held.
    QByteArray body;
    std::optional<QString> tooLarge;
    auto refuseLarger = [&](qint64 size) {
        // The first reason is kept: once a limit has been noted, a later signal neither replaces
        // it nor aborts again.
        if (size > m_maxBodyBytes && !tooLarge && !timedOut) {
            tooLarge = QStringLiteral("the body is larger than %1 bytes").arg(m_maxBodyBytes);
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::requestSent, &timer, receiving);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer, [&] {
        receiving();
        // An announced length over the cap ends the download before the body is transferred. The
        // header may be absent, so the count in readyRead is needed too.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid()) {
            refuseLarger(announced.toLongLong());
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &timer, [&] {
        receiving();
        takeArrived(*reply, body, m_maxBodyBytes);
        // Bytes still waiting in the reply count as well. With a cap of 100, a body of 100 and 1
        // byte left over makes 101, which is refused.
        refuseLarger(body.size() + reply->bytesAvailable());
    });
    timer.start(m_timeouts.send);
    deadline.start(m_timeouts.overall);
    // A reply that is already finished would not emit finished again, so waiting for it could last
    // for ever.
    if (!reply->isFinished()) {
        co_await qCoro(reply).waitForFinished();
    }
    timer.stop();
    deadline.stop();
    // From here the handlers must not run: they would restart the timer or change the reasons
    // being judged below.
    QObject::disconnect(reply, nullptr, nullptr, nullptr);
    // Hands the reply to deleteLater() on return and on each throw below.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    // Checked before status and network error, because abort() also leaves an error on the reply
    // and would hide the real reason.
    if (timedOut) {
        throw DownloadError(QStringLiteral("failureNoAnswer"), "Download failed: " + timedOut->toStdString());
    }
    if (tooLarge) {
        throw DownloadError(QStringLiteral("failureAnswerTooLarge"), "Download failed: " + tooLarge->toStdString());
    }
    DownloadResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool statusOk = response.status >= 200 && response.status <= 299;
    // Status 0 means that no HTTP answer came, as when a host is not found; that case goes on to
    // the network error below.
    if (response.status != 0 && !statusOk) {
        throw DownloadError(QStringLiteral("subscriptionDownloadFailedHttp"),
            "Download failed with HTTP status " + std::to_string(response.status),
            {{QStringLiteral("status"), QString::number(response.status)}});
    }
    // A good status line followed by a cut-off body or a time-out is no download.
    if (reply->error() != QNetworkReply::NoError || !statusOk) {
        throw DownloadError(QStringLiteral("failureUnreachable"),
            "Download failed: " + reply->errorString().toStdString(),
            {{QStringLiteral("error"), reply->errorString()}});
    }
    // Takes what arrived after the last readyRead. Anything still left in the reply then means
    // that the body exceeds the cap.
    takeArrived(*reply, body, m_maxBodyBytes);
    if (body.size() > m_maxBodyBytes || reply->bytesAvailable() > 0) {
        throw DownloadError(QStringLiteral("failureAnswerTooLarge"),
            QStringLiteral("Download failed: the body is larger than %1 bytes").arg(m_maxBodyBytes).toStdString());
    }
    response.body = std::move(body);
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        response.headers.insert(name.toLower(), value);
    }
    co_return response;
}

}  // namespace veskar
