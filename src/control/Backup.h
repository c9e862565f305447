#pragma once

#include "model/Config.h"
#include "model/Enums.h"
#include "model/Json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace veskar {

class ProgramModule;
class StateProviders;

/// The backup archive: a ZIP holding "config.json" (the configuration without the WebDAV
/// password and the external controller's secret) and every file below the home folder's "profiles", named by its path
/// relative to the home folder with "/" between the parts.
///
/// A restore takes only what a backup can hold: "config.json", the older "clashConfig.json",
/// the profile files "profiles/<id>.yaml" and the files below "profiles/providers/<id>/". Any
/// other entry (absolute, with "..", a drive letter or a backslash, a link, or anything such as
/// "core.pid" that would change what the application or the core does) is skipped with a log
/// line. An archive larger than the limits is refused before anything is written, and the
/// files are written only once the whole archive has been read and the configuration decoded.
///
/// The archive code is a module of the program (VeskarBackupZip beside it), loaded on first use;
/// without it a backup or restore fails saying the component is missing, and nothing is written.
class Backup {
public:
    struct Limits {
        int maxEntries = 10'000;
        /// The unpacked size of one entry and of all entries together.
        qint64 maxEntryBytes = qint64(64) << 20;
        qint64 maxTotalBytes = qint64(256) << 20;
        /// The archive itself, refused before it is read.
        qint64 maxArchiveBytes = qint64(256) << 20;
    };

    struct File {
        /// The entry name, relative to the home folder.
        QString name;
        QByteArray bytes;
    };

    /// A configuration read from a backup, with the parts the backup holds a value for: a
    /// part the archive lacks (or holds as null) reads as its default here, and is no value
    /// to put in place of the user's.
    struct RestoredConfig : Config {
        /// The keys of the configuration's JSON ("appSetting", "dav", ...) that hold a value;
        /// "patchClashConfig" also when the archive holds "clashConfig.json".
        QSet<QString> held;
    };

    /// What a restore reads from an archive before anything is written.
    struct Contents {
        /// With the patch of "clashConfig.json" put in when the archive holds one.
        RestoredConfig config;
        QList<File> files;
        /// One line per entry that was left out, saying why.
        QStringList skipped;
    };

    /// The diagnostic of an archive without "config.json"; the user reads the catalogue's
    /// "failureBackupInvalid".
    static constexpr const char* kInvalidBackupFile = "invalid backup file";

    explicit Backup(QString homeDir);
    Backup(QString homeDir, Limits limits);
    /// With the ZIP module that `zipModule` loads, which must outlive the backup's work.
    Backup(QString homeDir, Limits limits, ProgramModule& zipModule);

    /// Packs the configuration's JSON and the profiles folder on a background worker. Fails
    /// when a file cannot be read.
    QCoro::Task<QByteArray> pack(const OrderedJson& config) const;
    /// Reads the archive and writes its profile and provider files on a background worker;
    /// gives what was read. Fails with a `CataloguedFailure`: no configuration
    /// (`kInvalidBackupFile`), beyond the limits, damaged or undecodable, or a file error.
    QCoro::Task<Contents> restoreFiles(const QByteArray& bytes) const;

    // The steps themselves, for any thread.
    static QByteArray packNow(const QString& homeDir, const OrderedJson& config);
    static QByteArray packNow(const QString& homeDir, const OrderedJson& config, ProgramModule& zipModule);
    static Contents read(const QByteArray& bytes, const Limits& limits);
    static Contents read(const QByteArray& bytes, const Limits& limits, ProgramModule& zipModule);
    /// Reads the archive and writes its profile and provider files, each unpacked straight into
    /// the staging folder, then moved into place as `writeFiles` does; what was read, without the
    /// files' bytes.
    static Contents restoreNow(const QString& homeDir, const QByteArray& bytes, const Limits& limits);
    static Contents restoreNow(const QString& homeDir, const QByteArray& bytes, const Limits& limits,
        ProgramModule& zipModule);
    /// The archive file's bytes; a file larger than the limit is refused before it is read.
    static QByteArray readArchive(const QString& path, const Limits& limits);
    /// Writes every file whole: all are first written into a folder beside the home folder, and
    /// only when every one was written are they moved into place; a move that fails puts back
    /// what the earlier ones replaced, so a failed restore leaves the home folder as it was.
    static void writeFiles(const QString& homeDir, const QList<File>& files);
    /// Why an entry of this name may not be restored as a file, or nothing when it may.
    static std::optional<QString> refusal(const QString& name);

    /// Puts a restored configuration into the state: the profiles always (same id replaced,
    /// others appended, local ones kept); with `onlyProfiles` also the first restored profile as
    /// the current one when none was current; with `all` every other setting the backup holds.
    /// A part the backup lacks stays as the user has it, and so do the WebDAV account and the
    /// current profile when the backup names none (or a current profile that is not there). The
    /// WebDAV password, which a backup never holds, is kept for the same account
    /// (`sameDavAccount`). Whether the account may change is the caller's to ask
    /// (`movesDavAccount`, `withoutDavAccount`).
    static void recover(StateProviders& providers, const RestoredConfig& restored, RecoveryOption option);
    /// The same with every part of a whole configuration held.
    static void recover(StateProviders& providers, const Config& restored, RecoveryOption option);
    /// Whether two accounts are one: the same user on the same server (the address compared as
    /// the server reads it, a trailing "/" aside).
    static bool sameDavAccount(const DAV& a, const DAV& b);
    /// Whether restoring everything of `restored` would move the WebDAV account to another
    /// server or user than `current` (none included): the next backup would go there, so the
    /// user is asked first.
    static bool movesDavAccount(const std::optional<DAV>& current, const RestoredConfig& restored);
    /// The restored configuration without its WebDAV account: a restore of it keeps the user's.
    static RestoredConfig withoutDavAccount(RestoredConfig restored);

    /// The restored patch with the external controller's secret it needs: a backup holds none,
    /// so an open controller keeps the secret in use here, or gets a new one when there is none.
    static ClashConfig withControllerSecret(ClashConfig restored, const ClashConfig& current);

    /// The ZIP module beside the program.
    static ProgramModule& zipModule();

private:
    QString m_homeDir;
    Limits m_limits;
    ProgramModule* m_zipModule;
};

}  // namespace veskar
