#include "core/DownloadClient.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace veskar {

std::optional<QString> DownloadResponse::header(const QByteArray& lowerCaseName) const
{
    const auto it = headers.find(lowerCaseName);
    if (it == headers.end()) {
        return std::nullopt;
    }
    return QString::fromUtf8(it.value());
}

DownloadClient::DownloadClient(std::function<QString()> userAgent, std::chrono::milliseconds timeout)
    : m_userAgent(std::move(userAgent)), m_timeout(timeout), m_network(std::make_unique<QNetworkAccessManager>())
{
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
    request.setTransferTimeout(static_cast<int>(m_timeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    co_await qCoro(reply).waitForFinished();
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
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
