#include "app/WebPictures.h"

#include "core/DownloadClient.h"
#include "state/UrlLauncher.h"

#include <QLoggingCategory>

#include <chrono>
#include <exception>

namespace veskar {

Q_LOGGING_CATEGORY(lcPictures, "veskar.app.pictures")

namespace {

// The largest picture file fetched (the screens cap lower themselves) and how long one may take.
constexpr qint64 kMaxPictureBytes = 4 * 1024 * 1024;
constexpr std::chrono::seconds kPictureTimeout{15};

}  // namespace

WebPictures::WebPictures() = default;

WebPictures::~WebPictures() = default;

QCoro::Task<std::optional<QByteArray>> WebPictures::load(QUrl url, qint64 maxBytes)
{
    const QUrl address = url;
    const qint64 cap = maxBytes;
    if (!UrlLauncher::isWebLink(address)) {
        co_return std::nullopt;
    }
    // Made with the first picture: most sessions never fetch one.
    if (!m_client) {
        m_client = std::make_unique<DownloadClient>(nullptr,
            DownloadClient::Timeouts{kPictureTimeout, kPictureTimeout, kPictureTimeout * 2}, kMaxPictureBytes);
    }
    try {
        auto fetch = m_client->getFileResponseForUrl(address);
        const DownloadResponse response = co_await std::move(fetch);
        if (response.body.size() > cap) {
            co_return std::nullopt;
        }
        co_return response.body;
    } catch (const std::exception& e) {
        qCInfo(lcPictures) << "a picture was not fetched:" << e.what();
    }
    co_return std::nullopt;
}

}  // namespace veskar
