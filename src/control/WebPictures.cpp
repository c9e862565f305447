/*
 * Fetches pictures by web address and keeps them in memory for later requests. A request first
 * looks among the kept files, then downloads through a client shared by all fetches, stores the
 * file and only then applies the caller's size limit. Bitmaps are stored deflated and inflated
 * again on every read, so callers see the original bytes either way.
 */
#include "control/WebPictures.h"

#include "base/DownloadClient.h"
#include "control/ControlLogging.h"
#include "control/UrlLauncher.h"

#include <exception>

namespace veskar {

namespace {

// Redirects a picture address may take before the fetch fails.
constexpr int kMaxPictureRedirects = 3;

}  // namespace

WebPictures::WebPictures() : WebPictures(Settings{})
{ }

WebPictures::WebPictures(Settings settings) : m_settings(settings)
{ }

// Defined here because the header only forward-declares `DownloadClient`, and `unique_ptr` needs
// the complete type to delete it.
WebPictures::~WebPictures() = default;

QByteArray WebPictures::declaredFormat(const QByteArray& bytes)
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
    // RIFF is a container shared with other formats, so the four bytes at offset 8 must name WEBP
    // as well.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") {
        return "webp";
    }
    return {};
}

std::optional<QByteArray> WebPictures::kept(const QUrl& url) const
{
    const auto it = m_kept.find(url);
    if (it == m_kept.end()) {
        return std::nullopt;
    }
    return it->deflated ? qUncompress(it->file) : it->file;
}

void WebPictures::keep(const QUrl& url, const QByteArray& file)
{
    Kept entry{file, false};
    if (declaredFormat(file) == "bmp") {
        // A bitmap file holds its pixels uncompressed; deflated it takes a fraction.
        QByteArray deflated = qCompress(file, 1);
        // Should deflating not make the file smaller, the original stays and `deflated` remains
        // false, which tells `kept` not to inflate it.
        if (deflated.size() < file.size()) {
            // The compressor's buffer is sized for the worst case; keep only what it wrote.
            deflated.squeeze();
            entry.file = std::move(deflated);
            entry.deflated = true;
        }
    }
    m_kept.insert(url, std::move(entry));
}

QCoro::Task<WebPictures::Fetched> WebPictures::fetch(QUrl url, qint64 maxBytes)
{
    const QUrl address = url;
    const qint64 cap = maxBytes;
    if (!UrlLauncher::isWebLink(address)) {
        co_return Fetched{std::nullopt, QStringLiteral("only http and https pictures are fetched")};
    }
    std::optional<QByteArray> file = kept(address);
    if (!file) {
        // Made with the first picture: most sessions never fetch one.
        if (!m_client) {
            const DownloadClient::Timeouts timeouts{m_settings.timeout, m_settings.timeout, m_settings.timeout};
            m_client = std::make_unique<DownloadClient>(nullptr, timeouts, m_settings.maxBytes);
            m_client->setMaxRedirects(kMaxPictureRedirects);
        }
        QString failure;
        try {
            auto download = m_client->getFileResponseForUrl(address);
            const DownloadResponse response = co_await std::move(download);
            file = response.body;
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        // Only an exception leaves `file` unset; an empty response body still counts as a file.
        if (!file) {
            qCInfo(lcControl).noquote() << "a picture was not fetched:" << failure;
            co_return Fetched{std::nullopt, failure};
        }
        // Kept before the caller's limit is checked, so a picture refused as too large for one
        // caller is served to another with a higher limit without a second download.
        keep(address, *file);
    }
    // A file of exactly `maxBytes` is accepted.
    if (file->size() > cap) {
        co_return Fetched{std::nullopt, QStringLiteral("the picture is larger than %1 bytes").arg(cap)};
    }
    co_return Fetched{std::move(file), QString()};
}

QCoro::Task<std::optional<QByteArray>> WebPictures::load(QUrl url, qint64 maxBytes)
{
    auto fetching = fetch(std::move(url), maxBytes);
    Fetched fetched = co_await std::move(fetching);
    co_return std::move(fetched.file);
}

}  // namespace veskar
