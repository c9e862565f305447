#pragma once

#include "model/Profile.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

namespace veskar {

class AppPath;
class AsyncMutex;
class Clock;
class CoreHost;
class DownloadClient;

/// The core refused a profile text; the message is the core's own.
class ProfileRejectedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The configuration files of the profiles: download with attempts, validation by the core,
/// and whole-file writes. Nothing is written unless the core accepted the text; every write
/// goes through a temporary file and a rename, and the saves of one profile run one at a time.
class ProfileFiles {
public:
    using Validator = std::function<QCoro::Task<QString>(QString)>;

    struct Settings {
        int attempts = 3;
        /// The pauses after the first and second failed attempts.
        std::vector<std::chrono::milliseconds> pauses{std::chrono::seconds(1), std::chrono::seconds(2)};
        /// The catalogue text raised when no failure was remembered.
        QString fallbackFailure = QStringLiteral("Subscription update failed");
    };

    ProfileFiles(const AppPath& paths, Validator validator, DownloadClient& download, const Clock& clock,
        CoreHost* host, Settings settings);
    ~ProfileFiles();

    /// The profile file's path (not created).
    QString getFile(const QString& id) const;
    /// Whether the profile file exists with content (an empty file counts as missing).
    bool check(const QString& id) const;
    /// The file's last change in microseconds since the epoch; nothing when it is missing.
    std::optional<qint64> profileLastModified(const QString& id) const;

    /// Downloads the profile's address and saves it (3 attempts, pauses of 1 s and 2 s).
    /// Returns the profile with its new label, usage and update time; the caller stores it.
    QCoro::Task<Profile> update(Profile profile);
    /// Validates and writes the bytes; returns the profile with its update time set.
    QCoro::Task<Profile> saveFile(Profile profile, QByteArray bytes);
    /// Validates and writes subscription bytes fetched elsewhere, with their response headers
    /// ("content-disposition", "subscription-userinfo"); returns the refreshed profile.
    QCoro::Task<Profile> saveSubscriptionBytes(Profile profile, QByteArray bytes,
        QMap<QString, std::optional<QString>> headers);
    /// Downloads when the file is missing and the profile has an address. The refreshed
    /// profile is not handed back: only the file is written.
    QCoro::Task<void> checkAndUpdate(Profile profile);

    /// Strict UTF-8 decoding on a background worker; invalid UTF-8 fails.
    static QCoro::Task<QString> decodeUtf8InBackground(QByteArray bytes);
    /// The file name a content-disposition header carries, or nothing.
    static std::optional<QString> fileNameForDisposition(const std::optional<QString>& header);

private:
    QCoro::Task<void> validateAndWrite(QString id, QByteArray bytes);
    AsyncMutex& lockFor(const QString& id);
    QString labelFor(const Profile& profile, const std::optional<QString>& disposition) const;
    void log(const QString& text) const;

    const AppPath& m_paths;
    Validator m_validator;
    DownloadClient& m_download;
    const Clock& m_clock;
    CoreHost* m_host;
    Settings m_settings;
    std::map<QString, std::unique_ptr<AsyncMutex>> m_locks;
};

}  // namespace veskar
