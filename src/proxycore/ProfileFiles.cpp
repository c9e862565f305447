/*
 * Fetches, checks and stores profile texts. A download or a caller's bytes pass through one write
 * path: take the profile's lock, decode strictly as UTF-8, ask the validator, then replace the
 * file whole. Only after that is a changed copy of the profile built, with its update time and,
 * for subscriptions, the label and usage read from the response headers. Failures travel as
 * exceptions; the download loop catches them, pauses and tries again, and rethrows the last one
 * when the attempts are used up.
 */
#include "proxycore/ProfileFiles.h"

#include "base/AppPath.h"
#include "base/AsyncMutex.h"
#include "base/BackgroundWork.h"
#include "base/DownloadClient.h"
#include "model/FailureText.h"
#include "platform/Clock.h"
#include "proxycore/CoreHost.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QUrl>
#include <QtDebug>

namespace veskar {

ProfileFiles::ProfileFiles(const AppPath& paths, Validator validator, DownloadClient& download, const Clock& clock,
    CoreHost* host, Settings settings)
    : m_paths(paths), m_validator(std::move(validator)), m_download(download), m_clock(clock), m_host(host),
      m_settings(std::move(settings))
{ }

ProfileFiles::~ProfileFiles() = default;

QString ProfileFiles::getFile(const QString& id) const
{
    return m_paths.getProfilePath(id);
}

bool ProfileFiles::check(const QString& id) const
{
    const QFileInfo info(getFile(id));
    return info.isFile() && info.size() > 0;
}

std::optional<qint64> ProfileFiles::profileLastModified(const QString& id) const
{
    const QFileInfo info(getFile(id));
    if (!info.isFile()) {
        return std::nullopt;
    }
    // Qt gives milliseconds, so the value is a multiple of 1000: 1500 ms becomes 1500000.
    return info.lastModified().toMSecsSinceEpoch() * 1000;
}

QCoro::Task<QString> ProfileFiles::decodeUtf8InBackground(QByteArray bytes)
{
    // Empty input needs no worker and yields an empty text, which still goes to the validator when
    // a file is being saved.
    if (bytes.isEmpty()) {
        co_return QString();
    }
    auto decoding = runInBackground([bytes = std::move(bytes)] {
        // Stateless: a sequence cut off at the end is an error, where a decoder waiting for more
        // input would drop it without one.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        return decoder.hasError() ? std::optional<QString>() : std::optional<QString>(std::move(text));
    });
    const std::optional<QString> decoded = co_await std::move(decoding);
    if (!decoded) {
        // Thrown here rather than on the worker, which passes on only a failure's message.
        throw CataloguedFailure(QStringLiteral("failureProfileNotUtf8"), "The profile is not valid UTF-8 text");
    }
    co_return *decoded;
}

namespace {

// The header's parameters are read by hand rather than with regular expressions, which would
// load the expression engine for the first subscription download of every start.

qsizetype skipSpaces(QStringView text, qsizetype at)
{
    while (at < text.size() && text[at].isSpace())
        ++at;
    return at;
}

/// At `at`, just after a parameter name: optional spaces, "=", optional spaces; the position of
/// the value, or -1. `spaced` tells whether spaces came before the value.
qsizetype valueAfterName(QStringView text, qsizetype at, bool* spaced = nullptr)
{
    // In "filename = a" the name ends at 8, "=" is at 9 and the result is 11; as 11 is greater
    // than 10, spaced becomes true. For the plain name search, the "*" of "filename*" is not "=",
    // so that parameter gives -1 and is passed over.
    at = skipSpaces(text, at);
    if (at >= text.size() || text[at] != u'=')
        return -1;
    const qsizetype value = skipSpaces(text, at + 1);
    if (spaced)
        *spaced = value > at + 1;
    return value;
}

/// The text from `at` up to the next ";" or the end.
QStringView upToSemicolon(QStringView text, qsizetype at)
{
    // When at is the end of the text this gives an empty view: "a.yaml; size=3" from 0 gives
    // "a.yaml".
    const qsizetype end = text.indexOf(u';', at);
    return text.mid(at, (end < 0 ? text.size() : end) - at);
}

/// filename*=charset'language'value (the value percent-encoded, at least one character): the
/// raw value of the first such parameter.
std::optional<QStringView> extendedFileName(QStringView header)
{
    static constexpr QLatin1String kName("filename*");
    for (qsizetype at = header.indexOf(kName, 0, Qt::CaseInsensitive); at >= 0;
         at = header.indexOf(kName, at + 1, Qt::CaseInsensitive)) {
        const qsizetype value = valueAfterName(header, at + kName.size());
        if (value < 0)
            continue;
        // The two apostrophes delimit charset and language, either of which may be empty:
        // filename*=UTF-8''a%20b.yaml gives the raw value a%20b.yaml. Without both, the search
        // moves on to the next occurrence of the name.
        const qsizetype charsetEnd = header.indexOf(u'\'', value);
        const qsizetype languageEnd = charsetEnd < 0 ? -1 : header.indexOf(u'\'', charsetEnd + 1);
        if (languageEnd < 0)
            continue;
        const QStringView encoded = upToSemicolon(header, languageEnd + 1);
        if (!encoded.isEmpty())
            return encoded;
    }
    return std::nullopt;
}

/// filename="value" or filename=value up to the next ";": the value of the first such parameter.
/// An unclosed quote is part of a bare value; a parameter with only spaces after "=" has a
/// blank value, one with nothing after "=" none.
std::optional<QStringView> plainFileName(QStringView header)
{
    static constexpr QLatin1String kName("filename");
    for (qsizetype at = header.indexOf(kName, 0, Qt::CaseInsensitive); at >= 0;
         at = header.indexOf(kName, at + 1, Qt::CaseInsensitive)) {
        bool spaced = false;
        const qsizetype value = valueAfterName(header, at + kName.size(), &spaced);
        if (value < 0)
            continue;
        if (value < header.size() && header[value] == u'"') {
            const qsizetype close = header.indexOf(u'"', value + 1);
            // The closing quote bounds the value, so a ";" inside quotes stays part of the name.
            // With no closing quote, control falls through to the bare form.
            if (close >= 0)
                return header.mid(value + 1, close - value - 1);
        }
        const QStringView bare = upToSemicolon(header, value);
        if (!bare.isEmpty())
            return bare;
        // One of the skipped spaces is returned as the blank value. That ends the search here, so
        // a later filename parameter is not used; the caller trims the blank to nothing.
        if (spaced)
            return header.mid(value - 1, 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> ProfileFiles::fileNameForDisposition(const std::optional<QString>& header)
{
    if (!header || header->isEmpty()) {
        return std::nullopt;
    }
    // The extended form wins over the plain one wherever each stands in the header; the plain one
    // is tried when the extended one is absent or decodes to nothing. Trimming comes before
    // decoding, so a%20b.yaml becomes "a b.yaml" and encoded spaces are kept.
    if (const auto encoded = extendedFileName(*header)) {
        const QString name = QUrl::fromPercentEncoding(encoded->trimmed().toUtf8());
        if (!name.isEmpty()) {
            return name;
        }
    }
    if (const auto value = plainFileName(*header)) {
        const QString name = value->trimmed().toString();
        if (!name.isEmpty()) {
            return name;
        }
    }
    return std::nullopt;
}

AsyncMutex& ProfileFiles::lockFor(const QString& id)
{
    // Created on first use and kept in the map afterwards. The mutex sits behind a pointer and map
    // nodes do not move, so the returned reference stays valid across suspensions while other
    // profiles add theirs.
    auto& slot = m_locks[id];
    if (!slot) {
        slot = std::make_unique<AsyncMutex>();
    }
    return *slot;
}

QCoro::Task<void> ProfileFiles::validateAndWrite(QString id, QByteArray bytes)
{
    // The path is checked before anything else: an id cannot lead outside the profiles folder.
    const QString path = getFile(id);
    AsyncMutex& mutex = lockFor(id);
    auto lock = mutex.lock();
    co_await lock;
    // Releases the lock on every way out, including a decoding failure, a refusal by the validator
    // and a failed write; otherwise later saves of this profile would wait forever.
    const auto unlock = qScopeGuard([&mutex] { mutex.unlock(); });
    const QString text = co_await decodeUtf8InBackground(bytes);
    const QString message = co_await m_validator(text);
    // An empty message means the text was accepted; any other text is the reason for refusal and
    // becomes the exception's message.
    if (!message.isEmpty()) {
        throw ProfileRejectedError(message.toStdString());
    }
    // QSaveFile does not create missing folders, so the folder must exist before the file is
    // opened.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The original bytes are written, not the decoded text. A short write counts as a failure, and
    // without a successful commit the previous profile file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw CataloguedFailure(QStringLiteral("failureCannotWrite"),
            "The profile file could not be written: " + file.errorString().toStdString(),
            {{QStringLiteral("name"), path}});
    }
}

QCoro::Task<Profile> ProfileFiles::saveFile(Profile profile, QByteArray bytes)
{
    co_await validateAndWrite(profile.id, std::move(bytes));
    Profile::Changes changes;
    // Taken after the write, so a failed save never yields a newer update time.
    changes.lastUpdateDate = PreciseDateTime(m_clock.now());
    co_return profile.copyWith(changes);
}

QString ProfileFiles::labelFor(const Profile& profile, const std::optional<QString>& disposition) const
{
    // A label that is already set wins, even an empty one; only an unset label falls back to the
    // header's file name and then to the id.
    if (profile.label) {
        return *profile.label;
    }
    return fileNameForDisposition(disposition).value_or(profile.id);
}

QCoro::Task<Profile> ProfileFiles::saveSubscriptionBytes(Profile profile, QByteArray bytes,
    QMap<QString, std::optional<QString>> headers)
{
    co_await validateAndWrite(profile.id, std::move(bytes));
    Profile::Changes changes;
    // The keys must be lower case, as the map compares them exactly. A header missing from the map
    // reads as no value, just like one present without a value.
    changes.label = labelFor(profile, headers.value(QStringLiteral("content-disposition")));
    changes.subscriptionInfo = SubscriptionInfo::formHString(headers.value(QStringLiteral("subscription-userinfo")));
    changes.lastUpdateDate = PreciseDateTime(m_clock.now());
    co_return profile.copyWith(changes);
}

QCoro::Task<Profile> ProfileFiles::update(Profile profile)
{
    std::exception_ptr lastFailure;
    for (int attempt = 1; attempt <= m_settings.attempts; ++attempt) {
        log(QStringLiteral("尝试更新订阅配置 (第 %1 次)").arg(attempt));
        try {
            const QUrl url(profile.url);
            DownloadResponse response = co_await m_download.getFileResponseForUrl(url);
            QMap<QString, std::optional<QString>> headers;
            headers.insert(QStringLiteral("content-disposition"), response.header("content-disposition"));
            headers.insert(QStringLiteral("subscription-userinfo"), response.header("subscription-userinfo"));
            // The profile is copied rather than moved because a failed save needs it again for the
            // next attempt.
            Profile refreshed = co_await saveSubscriptionBytes(profile, std::move(response.body), std::move(headers));
            log(QStringLiteral("订阅配置更新成功"));
            co_return refreshed;
        } catch (const std::exception& e) {
            // Any standard exception leads here, so a text the core refused is downloaded again
            // just like a failed transfer. The failure is only remembered, as C++ does not allow
            // co_await inside a catch block and the pause has to follow it.
            lastFailure = std::current_exception();
            const QString line = QStringLiteral("订阅更新失败 (尝试 %1/%2): %3")
                                     .arg(attempt)
                                     .arg(m_settings.attempts)
                                     .arg(QString::fromUtf8(e.what()));
            qInfo().noquote() << QStringLiteral("[Client] ") + line;
            log(line);
        }
        // With 3 attempts and pauses of 1 s and 2 s, attempt 1 waits pauses[0], attempt 2 waits
        // pauses[1] and attempt 3 ends without waiting. If the list is shorter, the remaining
        // attempts follow at once.
        if (attempt < m_settings.attempts && static_cast<std::size_t>(attempt - 1) < m_settings.pauses.size()) {
            co_await QCoro::sleepFor(m_settings.pauses[static_cast<std::size_t>(attempt - 1)]);
        }
    }
    if (lastFailure) {
        std::rethrow_exception(lastFailure);
    }
    // Reached only when the loop never ran, that is with attempts below 1.
    throw std::runtime_error(m_settings.fallbackFailure.toStdString());
}

QCoro::Task<void> ProfileFiles::checkAndUpdate(Profile profile)
{
    // A present, non-empty file is enough, however old it is. When a download is needed, its final
    // failure reaches the caller.
    if (check(profile.id) || profile.url.isEmpty()) {
        co_return;
    }
    co_await update(std::move(profile));
}

void ProfileFiles::log(const QString& text) const
{
    // Without a host the text is dropped.
    if (m_host) {
        m_host->log(text);
    }
}

}  // namespace veskar
