#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QUrl>

#include <memory>
#include <optional>

namespace veskar {

class DownloadClient;

/// Pictures the panel names (notice pictures, payment methods' icons): fetched over http or
/// https only, each within a size cap and a time-out. Nothing is kept here; the screens keep
/// what they show.
class WebPictures {
public:
    WebPictures();
    ~WebPictures();
    WebPictures(const WebPictures&) = delete;
    WebPictures& operator=(const WebPictures&) = delete;

    /// The picture file at `url`, or nothing when it is no web address, is larger than
    /// `maxBytes` or cannot be fetched.
    QCoro::Task<std::optional<QByteArray>> load(QUrl url, qint64 maxBytes);

private:
    std::unique_ptr<DownloadClient> m_client;
};

}  // namespace veskar
