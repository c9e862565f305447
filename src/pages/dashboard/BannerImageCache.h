#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace veskar {

/// The banner images of the run: each address is fetched once and kept in memory until the
/// application ends. Only http and https addresses are fetched, each within a size cap and a
/// time-out; a failed fetch is not kept, so the next request tries again.
///
/// What is kept is the fetched file, not the decoded image: a banner is decoded at the size
/// it is shown (picture()), and decoded again only when that size changes.
class BannerImageCache : public QObject {
    Q_OBJECT
public:
    struct Settings {
        qint64 maxBytes = 4 * 1024 * 1024;
        std::chrono::milliseconds timeout{std::chrono::seconds(15)};
    };

    explicit BannerImageCache(QObject* parent = nullptr);
    BannerImageCache(Settings settings, QObject* parent = nullptr);
    ~BannerImageCache() override;

    /// Starts fetching `url` unless it is cached or on its way; loaded() or failed() follows
    /// (at once for a refused address).
    void request(const QUrl& url);
    /// The image's own size in pixels, once loaded.
    std::optional<QSize> imageSize(const QUrl& url) const;
    /// The image scaled to `pixels` (never above its own size, keeping its proportions), once
    /// loaded; a null image before. The last picture of each address is kept for the next paint.
    QImage picture(const QUrl& url, QSize pixels);
    bool isLoading(const QUrl& url) const { return m_loading.contains(url); }
    /// How many fetches were started (each address once while it is cached or loading).
    int fetchCount() const { return m_fetchCount; }

    /// The image format the bytes declare by their signature ("png", "jpeg", "gif", "bmp",
    /// "webp"), or empty for anything else.
    static QByteArray declaredFormat(const QByteArray& bytes);

signals:
    void loaded(const QUrl& url);
    void failed(const QUrl& url, const QString& reason);

private:
    struct Entry {
        QByteArray file;  // deflated for formats that store their pixels uncompressed
        QByteArray format;
        bool deflated = false;
        QSize size;
        QImage picture;
    };

    void fetch(QUrl url);
    /// Decodes the file of `entry`, scaled to `pixels` when given.
    static QImage decode(const Entry& entry, std::optional<QSize> pixels);

    Settings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QHash<QUrl, Entry> m_images;
    QSet<QUrl> m_loading;
    int m_fetchCount = 0;
};

}  // namespace veskar
