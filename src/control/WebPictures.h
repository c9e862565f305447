#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace veskar {

class DownloadClient;

/// The one source of the pictures the panel names (banners, notice pictures, payment methods'
/// icons): fetched over http or https only, through one client, each within one size cap and
/// one time-out, and kept for the run once fetched, so each address is fetched once. A failed
/// fetch is not kept: the next request tries again.
class WebPictures {
public:
    struct Settings {
        /// The largest picture file fetched; a caller may ask for less.
        qint64 maxBytes = 4 * 1024 * 1024;
        /// How long a whole fetch may take, connecting included.
        std::chrono::milliseconds timeout{std::chrono::seconds(15)};
    };

    /// A picture file, or why there is none.
    struct Fetched {
        std::optional<QByteArray> file;
        QString failure;
    };

    WebPictures();
    explicit WebPictures(Settings settings);
    ~WebPictures();
    WebPictures(const WebPictures&) = delete;
    WebPictures& operator=(const WebPictures&) = delete;

    /// The picture file at `url`: the one kept, else fetched now and kept. Nothing (with the
    /// reason) when it is no web address, is larger than `maxBytes` or cannot be fetched.
    QCoro::Task<Fetched> fetch(QUrl url, qint64 maxBytes);
    /// The same without the reason.
    QCoro::Task<std::optional<QByteArray>> load(QUrl url, qint64 maxBytes);
    /// The file kept for `url`, without fetching.
    std::optional<QByteArray> kept(const QUrl& url) const;
    /// Drops the file kept for `url` (one that turned out to be no picture), so the next request
    /// fetches it again.
    void forget(const QUrl& url) { m_kept.remove(url); }

    /// The image format the bytes declare by their signature ("png", "jpeg", "gif", "bmp",
    /// "webp"), or empty for anything else.
    static QByteArray declaredFormat(const QByteArray& bytes);

private:
    struct Kept {
        QByteArray file;  // deflated for formats that store their pixels uncompressed
        bool deflated = false;
    };

    void keep(const QUrl& url, const QByteArray& file);

    Settings m_settings;
    std::unique_ptr<DownloadClient> m_client;
    QHash<QUrl, Kept> m_kept;
};

}  // namespace veskar
