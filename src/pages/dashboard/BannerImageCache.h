#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <optional>

namespace veskar {

class WebPictures;

/// The banner images of the run, over the application's picture source (which fetches each
/// address once, within its size cap and time-out, and keeps the file for the run). Only http
/// and https addresses are asked for; a failed fetch is not kept, so the next request tries
/// again.
///
/// What the source keeps is the fetched file, not the decoded image: a banner is decoded at the
/// size it is shown (picture()), and decoded again only when that size changes or after the
/// banner was let go of (keepPictureOf()).
class BannerImageCache : public QObject {
    Q_OBJECT
public:
    explicit BannerImageCache(WebPictures& pictures, QObject* parent = nullptr);
    ~BannerImageCache() override;

    /// Starts fetching `url` unless it is loaded or on its way; loaded() or failed() follows
    /// (at once for a refused address).
    void request(const QUrl& url);
    /// The image's own size in pixels, once loaded.
    std::optional<QSize> imageSize(const QUrl& url) const;
    /// The image scaled to `pixels` (never above its own size, keeping its proportions), once
    /// loaded; a null image before. The last picture of each address is kept for the next paint.
    QImage picture(const QUrl& url, QSize pixels);
    /// Lets go of the decoded pictures of every address but `shown` (the banner left on screen);
    /// their files stay, and a picture asked for again is decoded again. A banner that has slid
    /// away would otherwise keep a picture of the banner's size resident for the whole run.
    void keepPictureOf(const QUrl& shown);
    bool isLoading(const QUrl& url) const { return m_loading.contains(url); }
    /// How many fetches were started (each address once while it is loaded or loading).
    int fetchCount() const { return m_fetchCount; }

signals:
    void loaded(const QUrl& url);
    void failed(const QUrl& url, const QString& reason);

private:
    struct Entry {
        QByteArray format;
        QSize size;
        QImage picture;
    };

    QCoro::Task<> fetch(QUrl url);
    /// Decodes `file`, scaled to `pixels` when given.
    static QImage decode(const QByteArray& file, const QByteArray& format, std::optional<QSize> pixels);

    WebPictures& m_pictures;
    QHash<QUrl, Entry> m_images;
    QSet<QUrl> m_loading;
    int m_fetchCount = 0;
};

}  // namespace veskar
