#pragma once

#include "model/FailureText.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;

namespace veskar {

/// A download failed: network error, time-out or a status outside 200-299.
class DownloadError : public CataloguedFailure {
public:
    using CataloguedFailure::CataloguedFailure;
};

/// The response of a download: the body as received and the headers by lower-case name.
struct DownloadResponse {
    int status = 0;
    QByteArray body;
    QMap<QByteArray, QByteArray> headers;

    std::optional<QString> header(const QByteArray& lowerCaseName) const;
};

/// The client of subscription downloads. Each request carries the user agent current at that
/// moment and takes its proxy from the process-wide choice.
class DownloadClient {
public:
    struct Timeouts {
        /// From the start of a request until it has been sent (connecting included).
        std::chrono::milliseconds send{std::chrono::seconds(35)};
        /// Once it has been sent: the longest silence while the answer is awaited and read.
        std::chrono::milliseconds receive{std::chrono::seconds(40)};
        /// From the start of a request until its whole body is in, however steadily it comes.
        std::chrono::milliseconds overall{std::chrono::minutes(3)};
    };

    /// `userAgent` is read at every request. A body larger than `maxBodyBytes` (announced or
    /// received) fails the download as soon as it shows.
    explicit DownloadClient(std::function<QString()> userAgent);
    DownloadClient(std::function<QString()> userAgent, Timeouts timeouts);
    DownloadClient(std::function<QString()> userAgent, Timeouts timeouts, qint64 maxBodyBytes);
    ~DownloadClient();

    QCoro::Task<DownloadResponse> getFileResponseForUrl(QUrl url);
    /// Follows at most `redirects` redirects from now on (Qt's own limit otherwise).
    void setMaxRedirects(int redirects) { m_maxRedirects = redirects; }

    /// The default user agent: "Torvane/v<version> clash-verge Platform/windows".
    static QString defaultUserAgent(const QString& version);
    /// The body cap this program was built with.
    static qint64 builtMaxBodyBytes();

private:
    std::function<QString()> m_userAgent;
    Timeouts m_timeouts;
    qint64 m_maxBodyBytes;
    std::optional<int> m_maxRedirects;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

}  // namespace veskar
