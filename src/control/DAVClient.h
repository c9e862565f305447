#pragma once

#include "model/Dav.h"
#include "model/FailureText.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

namespace veskar {

class RequestHandle;

/// A WebDAV request that was refused, timed out or answered with an error status: the user
/// reads what went wrong (a wrong password, no backup on the server) in their language.
class DavError : public CataloguedFailure {
public:
    using CataloguedFailure::CataloguedFailure;
};

/// The client of one bound WebDAV account: where the backup file lives on the server, whether
/// the server answers, and the upload and download of the backup. The connectivity test starts
/// as the client is made; its outcome is `pingResult` and `pinged`.
///
/// Every request carries the account's user and password (Basic) and the headers
/// "accept-charset: utf-8" and "Content-Type: text/xml". A download follows one redirection,
/// and takes the password along only to the same server.
class DAVClient : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        /// Until the request has started going out.
        std::chrono::milliseconds connect{std::chrono::seconds(8)};
        /// The longest silence while the request is sent.
        std::chrono::milliseconds send{std::chrono::seconds(60)};
        /// The longest silence while the answer is awaited and read.
        std::chrono::milliseconds receive{std::chrono::seconds(60)};
        /// From the start of a request until its whole answer is in, however steadily it comes.
        std::chrono::milliseconds overall{std::chrono::minutes(10)};
    };

    /// The largest answer body taken, announced or received: a backup larger than a restore
    /// takes is not worth holding.
    static constexpr qint64 kMaxBodyBytes = qint64(256) << 20;

    explicit DAVClient(const DAV& dav, QObject* parent = nullptr);
    DAVClient(const DAV& dav, Timeouts timeouts, QObject* parent = nullptr);
    /// An answer body larger than `maxBodyBytes` fails the request as soon as it shows.
    DAVClient(const DAV& dav, Timeouts timeouts, qint64 maxBodyBytes, QObject* parent = nullptr);
    ~DAVClient() override;

    /// The backup folder below the account's address.
    static QString folderPath();
    /// The backup file's path below the account's address: the folder, "/" and the file name.
    QString backupFile() const;
    QUrl backupFileUrl() const;

    /// The connectivity test's outcome; none while it runs.
    std::optional<bool> pingResult() const { return m_pingResult; }

    /// Whether the server answers OPTIONS on the account's address with 200; never fails.
    QCoro::Task<bool> ping();
    /// Makes the backup folder (created or already there both do) and uploads the bytes as the
    /// backup file, replacing one there. Fails with `DavError`.
    QCoro::Task<void> backup(QByteArray bytes);
    /// Makes the backup folder as `backup` does and downloads the backup file. Fails with
    /// `DavError`, a missing file included. The file is written, as it arrives, to a temporary
    /// file only its owner may read, and read back from it whole only once it is complete and
    /// within the cap: a body without a length never grows in memory as it comes.
    ///
    /// A client deleted while its requests run ends them: each fails on a later turn of the
    /// event loop, and a download's file goes with it.
    QCoro::Task<QByteArray> recovery();

    /// Where the download of `recovery` is written while it arrives (the system's temporary
    /// folder unless set); the file goes when the download ends.
    void setDownloadFolder(const QString& folder) { m_downloadFolder = folder; }

signals:
    /// The connectivity test started with the client ended.
    void pinged(bool answered);

private:
    struct Answer {
        int status = 0;
        QByteArray body;
        QUrl location;
    };

    /// With a `sink`, the answer body is written to it as it arrives instead of into `Answer::body`.
    QCoro::Task<Answer> send(QByteArray verb, QUrl url, QByteArray body, bool withPassword, QIODevice* sink = nullptr);
    QCoro::Task<void> makeFolder(QUrl url);
    QUrl urlOf(const QString& path) const;
    QCoro::Task<void> startPing();

    DAV m_dav;
    Timeouts m_timeouts;
    qint64 m_maxBodyBytes;
    QString m_downloadFolder;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::optional<bool> m_pingResult;
    /// The requests on their way, the start-up ping among them; a request lets go of its handle
    /// when it has ended.
    QList<std::weak_ptr<RequestHandle>> m_requests;
};

}  // namespace veskar
