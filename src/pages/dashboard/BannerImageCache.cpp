#include "pages/dashboard/BannerImageCache.h"

#include "pages/dashboard/BannerRules.h"

#include <QBuffer>
#include <QImageReader>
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

QByteArray BannerImageCache::declaredFormat(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        return "png";
    }
    if (bytes.startsWith("\xFF\xD8\xFF")) {
        return "jpeg";
    }
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) {
        return "gif";
    }
    if (bytes.startsWith("BM")) {
        return "bmp";
    }
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") {
        return "webp";
    }
    return {};
}

QImage BannerImageCache::decode(const Entry& entry, std::optional<QSize> pixels)
{
    QBuffer buffer;
    buffer.setData(entry.deflated ? qUncompress(entry.file) : entry.file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, entry.format);
    // With the format the file declares only that one reader is loaded; guessing tries every
    // image plugin there is, so it is left for files of other formats.
    reader.setAutoDetectImageFormat(entry.format.isEmpty());
    if (pixels) {
        reader.setScaledSize(*pixels);
    }
    return reader.read();
}

std::optional<QSize> BannerImageCache::imageSize(const QUrl& url) const
{
    const auto it = m_images.find(url);
    return it == m_images.end() ? std::nullopt : std::optional<QSize>(it->size);
}

QImage BannerImageCache::picture(const QUrl& url, QSize pixels)
{
    const auto it = m_images.find(url);
    if (it == m_images.end() || pixels.isEmpty()) {
        return {};
    }
    Entry& entry = it.value();
    QSize target = entry.size.scaled(pixels, Qt::KeepAspectRatio);
    if (target.width() >= entry.size.width() || target.height() >= entry.size.height() || target.isEmpty()) {
        target = entry.size;
    }
    if (entry.picture.isNull() || entry.picture.size() != target) {
        entry.picture = decode(entry, target == entry.size ? std::nullopt : std::optional<QSize>(target));
    }
    return entry.picture;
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
        Entry entry;
        if (reason->isEmpty()) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError) {
                *reason = reply->errorString();
            } else if (status < 200 || status > 299) {
                *reason = QStringLiteral("HTTP %1").arg(status);
            } else {
                entry.file = reply->readAll();
                entry.format = declaredFormat(entry.file);
                // Decoded once whole, so a file that is no image fails here and not when shown.
                entry.size = decode(entry, std::nullopt).size();
                if (entry.size.isEmpty()) {
                    *reason = QStringLiteral("the answer is no image");
                }
            }
        }
        if (!reason->isEmpty()) {
            emit failed(url, *reason);
            return;
        }
        if (entry.format == "bmp") {
            // A bitmap file holds its pixels uncompressed; deflated it takes a fraction.
            QByteArray deflated = qCompress(entry.file, 1);
            if (deflated.size() < entry.file.size()) {
                // The compressor's buffer is sized for the worst case; keep only what it wrote.
                deflated.squeeze();
                entry.file = std::move(deflated);
                entry.deflated = true;
            }
        }
        m_images.insert(url, std::move(entry));
        emit loaded(url);
    });
}

}  // namespace veskar
