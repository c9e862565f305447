#include "pages/dashboard/BannerImageCache.h"

#include "pages/dashboard/BannerRules.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace veskar {

BannerImageCache::BannerImageCache(QObject* parent) : BannerImageCache(Settings{}, parent)
{ }

BannerImageCache::BannerImageCache(Settings settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_network(std::make_unique<QNetworkAccessManager>())
{ }

BannerImageCache::~BannerImageCache() = default;

const QImage* BannerImageCache::image(const QUrl& url) const
{
    const auto it = m_images.find(url);
    return it == m_images.end() ? nullptr : &it.value();
}

void BannerImageCache::request(const QUrl& url)
{
    if (m_images.contains(url) || m_loading.contains(url)) {
        return;
    }
    if (!BannerRules::isWebAddress(url)) {
        emit failed(url, QStringLiteral("only http and https images are fetched"));
        return;
    }
    fetch(url);
}

void BannerImageCache::fetch(QUrl url)
{
    m_loading.insert(url);
    ++m_fetchCount;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply* reply = m_network->get(request);
    auto reason = std::make_shared<QString>();
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, reason, this] {
        *reason = QStringLiteral("no image within %1 ms").arg(m_settings.timeout.count());
        reply->abort();
    });
    timer->start(m_settings.timeout);
    const auto capCheck = [reply, reason, this](qint64 received) {
        if (received > m_settings.maxBytes && reason->isEmpty()) {
            *reason = QStringLiteral("the image is larger than %1 bytes").arg(m_settings.maxBytes);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply,
        [reply, capCheck] { capCheck(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    connect(reply, &QNetworkReply::downloadProgress, reply,
        [capCheck](qint64 received, qint64) { capCheck(received); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, reason, url] {
        reply->deleteLater();
        m_loading.remove(url);
        QImage decoded;
        if (reason->isEmpty()) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError) {
                *reason = reply->errorString();
            } else if (status < 200 || status > 299) {
                *reason = QStringLiteral("HTTP %1").arg(status);
            } else if (!decoded.loadFromData(reply->readAll())) {
                *reason = QStringLiteral("the answer is no image");
            }
        }
        if (!reason->isEmpty()) {
            emit failed(url, *reason);
            return;
        }
        m_images.insert(url, decoded);
        emit loaded(url);
    });
}

}  // namespace veskar
