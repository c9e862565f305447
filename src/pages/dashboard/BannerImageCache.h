#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <chrono>
#include <memory>

class QNetworkAccessManager;

namespace veskar {

/// The banner images of the run: each address is fetched and decoded once and kept in memory
/// until the application ends. Only http and https addresses are fetched, each within a size
/// cap and a time-out; a failed fetch is not kept, so the next request tries again.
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
    /// The decoded image, once loaded.
    const QImage* image(const QUrl& url) const;
    bool isLoading(const QUrl& url) const { return m_loading.contains(url); }
    /// How many fetches were started (each address once while it is cached or loading).
    int fetchCount() const { return m_fetchCount; }

signals:
    void loaded(const QUrl& url);
    void failed(const QUrl& url, const QString& reason);

private:
    void fetch(QUrl url);

    Settings m_settings;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QHash<QUrl, QImage> m_images;
    QSet<QUrl> m_loading;
    int m_fetchCount = 0;
};

}  // namespace veskar
