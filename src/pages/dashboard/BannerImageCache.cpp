#include "pages/dashboard/BannerImageCache.h"

#include "control/WebPictures.h"
#include "pages/dashboard/BannerRules.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>

#include <limits>

namespace veskar {

BannerImageCache::BannerImageCache(WebPictures& pictures, QObject* parent) : QObject(parent), m_pictures(pictures)
{ }

BannerImageCache::~BannerImageCache() = default;

QImage BannerImageCache::decode(const QByteArray& file, const QByteArray& format, std::optional<QSize> pixels)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // With the format the file declares only that one reader is loaded; guessing tries every
    // image plugin there is, so it is left for files of other formats.
    reader.setAutoDetectImageFormat(format.isEmpty());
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
        const std::optional<QByteArray> file = m_pictures.kept(url);
        if (!file) {
            return {};
        }
        entry.picture = decode(*file, entry.format, target == entry.size ? std::nullopt : std::optional<QSize>(target));
        // An opaque banner is held at three bytes a pixel instead of four: the decoders give 32-bit
        // pixels with an unused byte, and the picture stays resident while it is shown (two of them
        // while the carousel slides).
        if (!entry.picture.hasAlphaChannel() && entry.picture.depth() == 32) {
            entry.picture.convertTo(QImage::Format_RGB888);
        }
    }
    return entry.picture;
}

void BannerImageCache::keepPictureOf(const QUrl& shown)
{
    for (auto it = m_images.begin(); it != m_images.end(); ++it) {
        if (it.key() != shown) {
            it->picture = QImage();
        }
    }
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
    m_loading.insert(url);
    ++m_fetchCount;
    // Left to run: it reports through loaded() or failed().
    fetch(url);
}

QCoro::Task<> BannerImageCache::fetch(QUrl url)
{
    QPointer<BannerImageCache> self(this);
    const QUrl address = url;
    // The source's own cap is the banner's.
    auto fetching = m_pictures.fetch(address, std::numeric_limits<qint64>::max());
    const WebPictures::Fetched fetched = co_await std::move(fetching);
    if (!self) {
        co_return;
    }
    m_loading.remove(address);
    QString reason = fetched.failure;
    Entry entry;
    if (fetched.file) {
        entry.format = WebPictures::declaredFormat(*fetched.file);
        // Decoded once whole, so a file that is no image fails here and not when shown.
        entry.size = decode(*fetched.file, entry.format, std::nullopt).size();
        if (entry.size.isEmpty()) {
            reason = QStringLiteral("the answer is no image");
            m_pictures.forget(address);
        }
    }
    if (!fetched.file || entry.size.isEmpty()) {
        emit failed(address, reason);
        co_return;
    }
    m_images.insert(address, std::move(entry));
    emit loaded(address);
}

}  // namespace veskar
