#include "core/DownloadClient.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <optional>

namespace veskar {

std::optional<QString> DownloadResponse::header(const QByteArray& lowerCaseName) const
{
    const auto it = headers.find(lowerCaseName);
    if (it == headers.end()) {
        return std::nullopt;
    }
    return QString::fromUtf8(it.value());
}

DownloadClient::DownloadClient(std::function<QString()> userAgent) : DownloadClient(std::move(userAgent), Timeouts{})
{ }

DownloadClient::DownloadClient(std::function<QString()> userAgent, Timeouts timeouts)
    : m_userAgent(std::move(userAgent)), m_timeouts(timeouts), m_network(std::make_unique<QNetworkAccessManager>())
{ }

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
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);

    // One timer, armed for the phase the request is in: sending, then receiving, where every
    // sign of the answer starts the silence anew.
    QTimer timer;
    timer.setSingleShot(true);
    std::optional<QString> timedOut;
    bool sent = false;
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        timedOut = sent ? QStringLiteral("no answer for %1 ms").arg(m_timeouts.receive.count())
                        : QStringLiteral("the request was not sent within %1 ms").arg(m_timeouts.send.count());
        reply->abort();
    });
    auto receiving = [&] {
        sent = true;
        timer.start(m_timeouts.receive);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, &timer, receiving);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer, receiving);
    QObject::connect(reply, &QNetworkReply::readyRead, &timer, receiving);
    timer.start(m_timeouts.send);
    if (!reply->isFinished()) {
        co_await qCoro(reply).waitForFinished();
    }
    timer.stop();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    if (timedOut) {
        throw DownloadError("Download failed: " + timedOut->toStdString());
    }
    DownloadResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool statusOk = response.status >= 200 && response.status <= 299;
    if (response.status != 0 && !statusOk) {
        throw DownloadError("Download failed with HTTP status " + std::to_string(response.status));
    }
    // A good status line followed by a cut-off body or a time-out is no download.
    if (reply->error() != QNetworkReply::NoError || !statusOk) {
        throw DownloadError("Download failed: " + reply->errorString().toStdString());
    }
    response.body = reply->readAll();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        response.headers.insert(name.toLower(), value);
    }
    co_return response;
}

}  // namespace veskar
