#include "control/DAVClient.h"

#include "brand/Brand.h"
#include "model/DisplayFormat.h"
#include "net/BoundedRequest.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTemporaryFile>

namespace veskar {

namespace {

bool sameDavServer(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
        a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
        b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

bool isDavRedirection(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

[[noreturn]] void davFail(const QString& key, const QString& diagnostic, MessageArguments arguments = {})
{
    throw DavError(key, diagnostic.toStdString(), std::move(arguments));
}

/// A request the server answered with an error status. 401 is the one answer to a wrong user
/// name or password; a missing backup file reads as such when `missingIsNoBackup`.
[[noreturn]] void statusFail(int status, const QString& diagnostic, bool missingIsNoBackup = false)
{
    if (status == 401) {
        davFail(QStringLiteral("failureDavWrongLogin"), diagnostic);
    }
    if (status == 404 && missingIsNoBackup) {
        davFail(QStringLiteral("failureDavNoBackup"), diagnostic);
    }
    davFail(QStringLiteral("failureDavRefused"), diagnostic, {{QStringLiteral("status"), QString::number(status)}});
}

}  // namespace

DAVClient::DAVClient(const DAV& dav, QObject* parent) : DAVClient(dav, Timeouts{}, parent)
{ }

DAVClient::DAVClient(const DAV& dav, Timeouts timeouts, QObject* parent)
    : DAVClient(dav, timeouts, kMaxBodyBytes, parent)
{ }

DAVClient::DAVClient(const DAV& dav, Timeouts timeouts, qint64 maxBodyBytes, QObject* parent)
    : QObject(parent), m_dav(dav), m_timeouts(timeouts), m_maxBodyBytes(maxBodyBytes),
      m_downloadFolder(QDir::tempPath()), m_network(std::make_unique<QNetworkAccessManager>())
{
    // Answers are never kept between requests: the backup file changes on the server.
    m_network->setCookieJar(nullptr);
    startPing();
}

DAVClient::~DAVClient()
{
    // What waits on a reply resumes from the event loop, and not at all once the reply is deleted
    // with the network manager: the start-up ping, a backup or a download would be held for
    // good, a download's file kept open and on disk. Taken out of the manager and aborted, each
    // request ends on a later turn, after the client, and lets its reply go then.
    for (const std::weak_ptr<RequestHandle>& running : std::as_const(m_requests)) {
        const std::shared_ptr<RequestHandle> handle = running.lock();
        if (handle && handle->reply()) {
            handle->reply()->setParent(nullptr);
            handle->abort();
        }
    }
}

QString DAVClient::folderPath()
{
    return QStringLiteral("/") + QLatin1String(Brand::kDisplayName);
}

QString DAVClient::backupFile() const
{
    return folderPath() + QLatin1Char('/') + m_dav.fileName;
}

QUrl DAVClient::urlOf(const QString& path) const
{
    QUrl url(m_dav.uri.trimmed());
    QString base = url.path(QUrl::FullyDecoded);
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    url.setPath(base + path, QUrl::DecodedMode);
    return url;
}

QUrl DAVClient::backupFileUrl() const
{
    return urlOf(backupFile());
}

QCoro::Task<void> DAVClient::startPing()
{
    QPointer<DAVClient> self(this);
    auto pinging = ping();
    const bool answered = co_await std::move(pinging);
    if (!self) {
        co_return;
    }
    m_pingResult = answered;
    emit pinged(answered);
}

QCoro::Task<bool> DAVClient::ping()
{
    try {
        auto asking = send("OPTIONS", urlOf(QString()), QByteArray(), true);
        const Answer answer = co_await std::move(asking);
        co_return answer.status == 200;
    } catch (const std::exception&) {
        co_return false;
    }
}

QCoro::Task<void> DAVClient::makeFolder(QUrl url)
{
    auto making = send("MKCOL", url, QByteArray(), true);
    const Answer answer = co_await std::move(making);
    // 405: the folder is there already.
    if (answer.status != 201 && answer.status != 405) {
        statusFail(answer.status,
            QStringLiteral("Could not make the folder %1 on the WebDAV server: HTTP status %2")
                .arg(url.path(), QString::number(answer.status)));
    }
}

QCoro::Task<void> DAVClient::backup(QByteArray bytes)
{
    QPointer<DAVClient> self(this);
    const QByteArray archive = bytes;
    auto making = makeFolder(urlOf(folderPath()));
    co_await std::move(making);
    if (!self) {
        davFail(QStringLiteral("failureNoAnswer"), QStringLiteral("The WebDAV client went away during the backup"));
    }
    // A file name with folders in it gets them made first.
    const QStringList parts = m_dav.fileName.split(QLatin1Char('/'));
    QString folder = folderPath();
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += QLatin1Char('/') + parts[i];
        auto makingParent = makeFolder(urlOf(folder));
        co_await std::move(makingParent);
        if (!self) {
            davFail(QStringLiteral("failureNoAnswer"), QStringLiteral("The WebDAV client went away during the backup"));
        }
    }
    const QUrl file = backupFileUrl();
    auto putting = send("PUT", file, archive, true);
    const Answer answer = co_await std::move(putting);
    if (answer.status < 200 || answer.status > 299) {
        statusFail(answer.status,
            QStringLiteral("Could not upload %1 to the WebDAV server: HTTP status %2")
                .arg(file.path(), QString::number(answer.status)));
    }
}

QCoro::Task<QByteArray> DAVClient::recovery()
{
    QPointer<DAVClient> self(this);
    auto making = makeFolder(urlOf(folderPath()));
    co_await std::move(making);
    if (!self) {
        davFail(QStringLiteral("failureNoAnswer"), QStringLiteral("The WebDAV client went away during the download"));
    }
    // The download goes to a file as it arrives: a body of unknown length is never held in
    // memory while it grows, only read back once it is whole and within the cap.
    const QString downloadFolder = m_downloadFolder;
    QTemporaryFile spool(QDir(downloadFolder).filePath(QStringLiteral("veskar-restore-XXXXXX.zip")));
    // Unbuffered: what has arrived is in the file, none of it held back in memory (the pieces
    // written are large already).
    QIODevice& spoolDevice = spool;
    if (!spoolDevice.open(QIODevice::ReadWrite | QIODevice::Unbuffered) ||
        !spool.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        davFail(QStringLiteral("failureCannotWrite"),
            QStringLiteral("Could not make the download file in %1: %2").arg(downloadFolder, spool.errorString()),
            {{QStringLiteral("name"), downloadFolder}});
    }
    const QUrl file = backupFileUrl();
    auto getting = send("GET", file, QByteArray(), true, &spool);
    Answer answer = co_await std::move(getting);
    if (self && isDavRedirection(answer.status) && answer.location.isValid()) {
        const QUrl target = file.resolved(answer.location);
        if (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")) {
            davFail(QStringLiteral("failureDavRedirectNotWeb"),
                QStringLiteral("The WebDAV server redirected the download to %1, which is not an http or https address")
                    .arg(target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        }
        // The redirection's own body is not the backup.
        spool.resize(0);
        spool.seek(0);
        auto following = send("GET", target, QByteArray(), sameDavServer(file, target), &spool);
        answer = co_await std::move(following);
    }
    if (answer.status < 200 || answer.status > 299) {
        statusFail(answer.status,
            QStringLiteral("Could not download %1 from the WebDAV server: HTTP status %2")
                .arg(file.path(), QString::number(answer.status)),
            true);
    }
    if (!spool.flush()) {
        davFail(QStringLiteral("failureCannotWrite"),
            QStringLiteral("Could not write the download to %1: %2").arg(downloadFolder, spool.errorString()),
            {{QStringLiteral("name"), downloadFolder}});
    }
    const qint64 size = spool.size();
    QByteArray bytes(size, Qt::Uninitialized);
    if (!spool.seek(0) || spool.read(bytes.data(), size) != size) {
        davFail(QStringLiteral("failureCannotRead"),
            QStringLiteral("Could not read the download back from %1: %2").arg(spool.fileName(), spool.errorString()),
            {{QStringLiteral("name"), spool.fileName()}});
    }
    co_return bytes;
}

QCoro::Task<DAVClient::Answer> DAVClient::send(QByteArray verb, QUrl url, QByteArray body, bool withPassword,
    QIODevice* sink)
{
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        davFail(QStringLiteral("addressTip"), QStringLiteral("The WebDAV address is not an http or https address"));
    }
    QNetworkRequest request(url);
    request.setRawHeader("accept-charset", "utf-8");
    request.setRawHeader("Content-Type", "text/xml");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (withPassword) {
        request.setRawHeader("Authorization",
            "Basic " + QByteArray(m_dav.user.toUtf8() + ':' + m_dav.password.toUtf8()).toBase64());
    }
    // A request outlives a client deleted before it is answered (the destructor aborts it, and
    // the reply's last signals come after), so nothing after the wait reads the client: the
    // request and the failure texts take copies of its limits.
    BoundedRequest bounded;
    bounded.request = request;
    bounded.verb = verb;
    if (!body.isEmpty()) {
        bounded.body = body;
    }
    bounded.timeouts = {m_timeouts.connect, m_timeouts.send, m_timeouts.receive, m_timeouts.overall};
    bounded.maxBodyBytes = m_maxBodyBytes;
    bounded.sink = sink;
    const Timeouts timeouts = m_timeouts;
    const qint64 maxBodyBytes = m_maxBodyBytes;
    auto handle = std::make_shared<RequestHandle>();
    m_requests.removeIf([](const std::weak_ptr<RequestHandle>& ended) { return ended.expired(); });
    m_requests.append(handle);
    auto sending = sendBounded(*m_network, std::move(bounded), handle);
    handle.reset();
    const BoundedReply reply = co_await std::move(sending);

    const QString what = QString::fromLatin1(verb) + QLatin1Char(' ') + url.path();
    if (reply.ended == BoundedReply::Ended::timedOut) {
        QString timedOut = QStringLiteral("not finished within %1 ms").arg(timeouts.overall.count());
        if (reply.timedOutIn == RequestPhaseTimer::Phase::connecting) {
            timedOut = QStringLiteral("no connection within %1 ms").arg(timeouts.connect.count());
        } else if (reply.timedOutIn == RequestPhaseTimer::Phase::sending) {
            timedOut = QStringLiteral("the request was not sent within %1 ms").arg(timeouts.send.count());
        } else if (reply.timedOutIn == RequestPhaseTimer::Phase::receiving) {
            timedOut = QStringLiteral("no answer for %1 ms").arg(timeouts.receive.count());
        }
        davFail(QStringLiteral("failureNoAnswer"), QStringLiteral("WebDAV %1 failed: %2").arg(what, timedOut));
    }
    if (reply.ended == BoundedReply::Ended::stopped) {
        davFail(QStringLiteral("failureNoAnswer"), QStringLiteral("WebDAV %1 ended: the client went away").arg(what));
    }
    if (reply.ended == BoundedReply::Ended::tooLarge) {
        const QString diagnostic =
            QStringLiteral("WebDAV %1 failed: the answer is larger than %2 bytes").arg(what).arg(maxBodyBytes);
        // A body going to a sink is the backup's download: the user reads the most a restore takes.
        if (sink) {
            davFail(QStringLiteral("failureBackupLargerThan"), diagnostic,
                {{QStringLiteral("size"), DisplayFormat::formatFileSize(maxBodyBytes)}});
        }
        davFail(QStringLiteral("failureAnswerTooLarge"), diagnostic);
    }
    if (reply.ended == BoundedReply::Ended::notWritten) {
        // Where the download went, for the user: the folder of its file. Asked only on a failure:
        // a temporary file asked its name is given one in the folder.
        const auto* file = qobject_cast<const QFileDevice*>(sink);
        const QString writtenTo = file ? QFileInfo(file->fileName()).absolutePath() : what;
        davFail(QStringLiteral("failureCannotWrite"),
            QStringLiteral("WebDAV %1 failed: the download could not be written: %2").arg(what, reply.sinkError),
            {{QStringLiteral("name"), writtenTo}});
    }
    Answer answer;
    answer.status = reply.statusCode();
    // An error status is the caller's to judge; a cut or garbled answer is not.
    const int error = reply.error;
    if (answer.status == 0 || (error > 0 && error < 100) || (error >= 300 && error < 400)) {
        davFail(QStringLiteral("failureUnreachable"),
            QStringLiteral("WebDAV %1 failed: %2").arg(what, reply.errorString),
            {{QStringLiteral("error"), reply.errorString}});
    }
    answer.body = reply.body;
    answer.location = reply.location;
    co_return answer;
}

}  // namespace veskar
