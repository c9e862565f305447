#include "control/Backup.h"

#include "base/BackgroundWork.h"
#include "base/ProgramModule.h"
#include "control/StateProviders.h"
#include "control/zipmodule/ZipModuleEntry.h"
#include "model/BoundedJson.h"
#include "model/DisplayFormat.h"
#include "model/FailureText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace veskar {

namespace {

const QString kConfigEntry = QStringLiteral("config.json");
const QString kClashConfigEntry = QStringLiteral("clashConfig.json");
const QString kProfilesFolder = QStringLiteral("profiles");

/// Fails with the catalogue's text of `key` for the user, the file `name` in its place, and the
/// diagnostic for the log.
[[noreturn]] void fail(const char* key, const QString& diagnostic, const QString& name = QString())
{
    MessageArguments arguments;
    if (!name.isNull()) {
        arguments.append({QStringLiteral("name"), name});
    }
    throw CataloguedFailure(QString::fromLatin1(key), diagnostic.toStdString(), std::move(arguments));
}

/// Fails for a size past a limit: the user reads the limit in the units sizes are shown in, the
/// log the exact byte count.
[[noreturn]] void failTooLarge(const char* key, const QString& diagnostic, qint64 limit,
    const QString& name = QString())
{
    MessageArguments arguments{{QStringLiteral("size"), DisplayFormat::formatFileSize(limit)}};
    if (!name.isNull()) {
        arguments.append({QStringLiteral("name"), name});
    }
    throw CataloguedFailure(QString::fromLatin1(key), diagnostic.toStdString(), std::move(arguments));
}

/// The ZIP module's entry points.
struct ZipFunctions {
    decltype(&veskarZipCreate) create = nullptr;
    decltype(&veskarZipAdd) add = nullptr;
    decltype(&veskarZipFinish) finish = nullptr;
    decltype(&veskarZipFree) freeWriter = nullptr;
    decltype(&veskarUnzipOpen) open = nullptr;
    decltype(&veskarUnzipCount) count = nullptr;
    decltype(&veskarUnzipStep) step = nullptr;
    decltype(&veskarUnzipInfo) info = nullptr;
    decltype(&veskarUnzipRead) read = nullptr;
    decltype(&veskarUnzipReadInto) readInto = nullptr;
    decltype(&veskarUnzipHealthy) healthy = nullptr;
    decltype(&veskarUnzipFree) freeReader = nullptr;
};

/// Loads the module on first use; a module that cannot be loaded, or lacks an entry point,
/// fails the backup or restore before anything is read or written.
ZipFunctions zipFunctions(ProgramModule& module)
{
    try {
        ZipFunctions f;
        f.create = module.function<decltype(f.create)>("veskarZipCreate");
        f.add = module.function<decltype(f.add)>("veskarZipAdd");
        f.finish = module.function<decltype(f.finish)>("veskarZipFinish");
        f.freeWriter = module.function<decltype(f.freeWriter)>("veskarZipFree");
        f.open = module.function<decltype(f.open)>("veskarUnzipOpen");
        f.count = module.function<decltype(f.count)>("veskarUnzipCount");
        f.step = module.function<decltype(f.step)>("veskarUnzipStep");
        f.info = module.function<decltype(f.info)>("veskarUnzipInfo");
        f.read = module.function<decltype(f.read)>("veskarUnzipRead");
        f.readInto = module.function<decltype(f.readInto)>("veskarUnzipReadInto");
        f.healthy = module.function<decltype(f.healthy)>("veskarUnzipHealthy");
        f.freeReader = module.function<decltype(f.freeReader)>("veskarUnzipFree");
        return f;
    } catch (const NativeLibraryError& e) {
        fail("failureZipMissing",
            QStringLiteral("The backup's ZIP component is missing: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}

using ZipHandle = std::unique_ptr<void, void (*)(void*)>;

void addEntry(const ZipFunctions& zip, void* writer, const QString& name, const QByteArray& bytes)
{
    if (!zip.add(writer, &name, &bytes)) {
        fail("failureBackupNotMade", QStringLiteral("Could not add %1 to the backup").arg(name));
    }
}

/// The current entry's bytes; more than it declared, or than the limit, refuses the archive.
QByteArray readEntry(const ZipFunctions& zip, void* reader, const zipmodule::EntryInfo& info)
{
    const qint64 declared = qint64(info.uncompressedSize);
    QByteArray bytes;
    const int outcome = zip.read(reader, declared + 1, &bytes);
    if (outcome == zipmodule::entryNotOpened) {
        fail("failureBackupDamaged", QStringLiteral("Could not read %1 in the backup").arg(info.name));
    }
    if (bytes.size() > declared) {
        fail("failureBackupDamaged", QStringLiteral("%1 in the backup is larger than it declares").arg(info.name));
    }
    if (outcome != zipmodule::entryRead || bytes.size() != declared) {
        fail("failureBackupDamaged", QStringLiteral("%1 in the backup is damaged").arg(info.name));
    }
    return bytes;
}

OrderedJson decodeJson(const QByteArray& bytes, const QString& name)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding runs only when its result is taken.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        fail("failureBackupDamaged", QStringLiteral("%1 in the backup is not valid UTF-8 text").arg(name));
    }
    try {
        return json::parseBounded<OrderedJson>(bytes);
    } catch (const std::exception& e) {
        // The parser's own words are for the log; the user reads that the backup is damaged.
        fail("failureBackupDamaged",
            QStringLiteral("%1 in the backup is not valid JSON: %2").arg(name, QString::fromUtf8(e.what())));
    }
}

/// Reads a decoded configuration; one whose values are not of their kinds is a damaged backup.
template<typename Read> auto readDecoded(const QString& name, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const CataloguedFailure&) {
        throw;
    } catch (const std::exception& e) {
        fail("failureBackupDamaged",
            QStringLiteral("%1 in the backup cannot be read: %2").arg(name, QString::fromUtf8(e.what())));
    }
}

/// Adds the folder's files in name order, each sub-folder's at its place in that order, named
/// relative to the home folder. Links are neither followed nor kept: the archive holds only what
/// lies in the profiles folder itself. A profiles folder not made yet adds nothing.
void addFolder(const ZipFunctions& zip, void* writer, const QDir& home, const QString& folder)
{
    const QFileInfoList items =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& item : items) {
        if (item.isSymLink()) {
            continue;
        }
        if (item.isDir()) {
            addFolder(zip, writer, home, item.filePath());
            continue;
        }
        if (!item.isFile()) {
            continue;
        }
        QFile file(item.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            fail("failureCannotRead", QStringLiteral("Could not read %1: %2").arg(item.filePath(), file.errorString()),
                item.filePath());
        }
        addEntry(zip, writer, home.relativeFilePath(item.filePath()), file.readAll());
    }
}

/// Reads the archive's entry list within the limits, then its entries in order: the
/// configuration is kept, what may not be restored is noted as skipped, and `onFile` is called on
/// each file to restore with the reader on it. Fails, after every entry, when the configuration is
/// missing or cannot be decoded.
template<typename OnFile>
Backup::Contents readWith(const QByteArray& bytes, const Backup::Limits& limits, ProgramModule& zipModule,
    OnFile onFile)
{
    if (bytes.size() > limits.maxArchiveBytes) {
        failTooLarge("failureBackupLargerThan",
            QStringLiteral("The backup is larger than %1 bytes").arg(limits.maxArchiveBytes), limits.maxArchiveBytes);
    }
    const ZipFunctions zip = zipFunctions(zipModule);
    const ZipHandle reader(zip.open(&bytes), zip.freeReader);
    if (!reader) {
        fail("failureBackupNotArchive", QStringLiteral("The backup is not a ZIP archive"));
    }
    const int count = zip.count(reader.get());
    if (count < 0 || count > limits.maxEntries) {
        fail("failureBackupTooLarge", QStringLiteral("The backup holds more than %1 entries").arg(limits.maxEntries));
    }
    // The sizes the archive declares are checked before anything is unpacked, and each entry is
    // read no further than its declared size.
    QList<zipmodule::EntryInfo> infos;
    qint64 total = 0;
    for (bool more = zip.step(reader.get(), true); more; more = zip.step(reader.get(), false)) {
        zipmodule::EntryInfo info;
        if (!zip.info(reader.get(), &info)) {
            fail("failureBackupDamaged", QStringLiteral("The backup's entry list is damaged"));
        }
        if (info.uncompressedSize > quint64(limits.maxEntryBytes)) {
            failTooLarge("failureBackupEntryLargerThan",
                QStringLiteral("%1 in the backup is larger than %2 bytes").arg(info.name).arg(limits.maxEntryBytes),
                limits.maxEntryBytes, info.name);
        }
        total += qint64(info.uncompressedSize);
        if (total > limits.maxTotalBytes) {
            failTooLarge("failureBackupUnpacksLargerThan",
                QStringLiteral("The backup unpacks to more than %1 bytes").arg(limits.maxTotalBytes),
                limits.maxTotalBytes);
        }
        infos.append(info);
    }
    if (!zip.healthy(reader.get())) {
        fail("failureBackupDamaged", QStringLiteral("The backup's entry list is damaged"));
    }

    Backup::Contents contents;
    std::optional<QByteArray> configBytes;
    std::optional<QByteArray> clashConfigBytes;
    int index = 0;
    for (bool more = zip.step(reader.get(), true); more; more = zip.step(reader.get(), false), ++index) {
        const zipmodule::EntryInfo& info = infos.at(index);
        if (info.name == kConfigEntry) {
            configBytes = readEntry(zip, reader.get(), info);
        } else if (info.name == kClashConfigEntry) {
            clashConfigBytes = readEntry(zip, reader.get(), info);
        } else if (info.name.endsWith(QLatin1Char('/')) && !info.isSymbolicLink) {
            continue;  // a folder: folders are made for the files inside them
        } else if (auto why = info.isSymbolicLink ? QStringLiteral("it is a link") : Backup::refusal(info.name)) {
            contents.skipped.append(QStringLiteral("Skipped backup entry \"%1\": %2").arg(info.name, *why));
        } else {
            onFile(zip, reader.get(), info);
        }
    }
    if (!configBytes) {
        fail("failureBackupInvalid", QString::fromLatin1(Backup::kInvalidBackupFile));
    }
    const OrderedJson config = decodeJson(*configBytes, kConfigEntry);
    static_cast<Config&>(contents.config) =
        readDecoded(kConfigEntry, [&] { return Config::compatibleFromJson(config); });
    if (config.is_object()) {
        for (auto item = config.begin(); item != config.end(); ++item) {
            if (!item.value().is_null()) {
                contents.config.held.insert(QString::fromStdString(item.key()));
            }
        }
    }
    if (clashConfigBytes) {
        const OrderedJson patch = decodeJson(*clashConfigBytes, kClashConfigEntry);
        contents.config.patchClashConfig = readDecoded(kClashConfigEntry, [&] { return ClashConfig::fromJson(patch); });
        contents.config.held.insert(QStringLiteral("patchClashConfig"));
    }
    return contents;
}

/// Moves the staged files into the home folder, all of them or none (see `writeFiles`).
void placeStaged(const QString& homeDir, const QTemporaryDir& staging, const QStringList& names);

/// A folder beside the home folder where restored files are written before they are moved into
/// place, so a name the file system refuses, a full disk or an unreadable folder fail before the
/// home folder is touched. It goes with everything in it when the restore ends.
std::unique_ptr<QTemporaryDir> makeStaging(const QString& homeDir)
{
    if (!QDir().mkpath(homeDir)) {
        fail("failureCannotWrite", QStringLiteral("Could not create %1").arg(homeDir), homeDir);
    }
    auto staging = std::make_unique<QTemporaryDir>(
        QDir::cleanPath(QDir(homeDir).absolutePath()) + QStringLiteral(".restore-XXXXXX"));
    if (!staging->isValid()) {
        fail("failureCannotWrite", QStringLiteral("Could not prepare the restore: %1").arg(staging->errorString()),
            homeDir);
    }
    return staging;
}

/// Where an entry is staged, its folders made.
QString stagedPath(const QTemporaryDir& staging, const QString& name)
{
    const QString path = QDir(staging.path()).filePath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        fail("failureCannotWrite", QStringLiteral("Could not write %1: its folder cannot be made").arg(name), name);
    }
    return path;
}

/// Unpacks the current entry into `path` piece by piece; more than it declared refuses the
/// archive, as does less.
void stageEntry(const ZipFunctions& zip, void* reader, const zipmodule::EntryInfo& info, const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail("failureCannotWrite", QStringLiteral("Could not write %1: %2").arg(info.name, out.errorString()),
            info.name);
    }
    struct Sink {
        QFile* out;
        qint64 written = 0;
    } sink{&out};
    const qint64 declared = qint64(info.uncompressedSize);
    const int outcome = zip.readInto(reader, declared + 1, &sink, [](void* context, const char* data, qint64 size) {
        auto* s = static_cast<Sink*>(context);
        s->written += size;
        return s->out->write(data, size) == size;
    });
    if (outcome == zipmodule::entryNotOpened) {
        fail("failureBackupDamaged", QStringLiteral("Could not read %1 in the backup").arg(info.name));
    }
    if (outcome == zipmodule::entryNotWritten) {
        fail("failureCannotWrite", QStringLiteral("Could not write %1: %2").arg(info.name, out.errorString()),
            info.name);
    }
    if (sink.written > declared) {
        fail("failureBackupDamaged", QStringLiteral("%1 in the backup is larger than it declares").arg(info.name));
    }
    if (outcome != zipmodule::entryRead || sink.written != declared) {
        fail("failureBackupDamaged", QStringLiteral("%1 in the backup is damaged").arg(info.name));
    }
}

// Secrets never go into a backup: the archive is a file the user copies about or hands to a
// server. The WebDAV password is not part of the configuration's JSON to begin with; the
// external controller's secret is, and a restore gives the controller a new one.
OrderedJson withoutSecrets(OrderedJson config)
{
    const auto patch = config.find("patchClashConfig");
    if (patch != config.end() && patch->is_object()) {
        patch->erase("secret");
    }
    return config;
}

}  // namespace

Backup::Backup(QString homeDir) : Backup(std::move(homeDir), Limits())
{ }

Backup::Backup(QString homeDir, Limits limits) : Backup(std::move(homeDir), limits, zipModule())
{ }

Backup::Backup(QString homeDir, Limits limits, ProgramModule& zipModule)
    : m_homeDir(std::move(homeDir)), m_limits(limits), m_zipModule(&zipModule)
{ }

ProgramModule& Backup::zipModule()
{
    static ProgramModule module{QLatin1String(zipmodule::kFileBaseName)};
    return module;
}

QCoro::Task<QByteArray> Backup::pack(const OrderedJson& config) const
{
    auto packing =
        runInBackground([home = m_homeDir, config = config, zip = m_zipModule] { return packNow(home, config, *zip); });
    co_return co_await packing;
}

QCoro::Task<Backup::Contents> Backup::restoreFiles(const QByteArray& bytes) const
{
    auto restoring = runInBackground([home = m_homeDir, limits = m_limits, bytes = bytes, zip = m_zipModule] {
        return restoreNow(home, bytes, limits, *zip);
    });
    co_return co_await restoring;
}

QByteArray Backup::packNow(const QString& homeDir, const OrderedJson& config)
{
    return packNow(homeDir, config, zipModule());
}

QByteArray Backup::packNow(const QString& homeDir, const OrderedJson& config, ProgramModule& zipModule)
{
    const ZipFunctions zip = zipFunctions(zipModule);
    const ZipHandle writer(zip.create(), zip.freeWriter);
    if (!writer) {
        fail("failureBackupNotMade", QStringLiteral("Could not create the backup archive"));
    }
    addEntry(zip, writer.get(), kConfigEntry, QByteArray::fromStdString(withoutSecrets(config).dump()));
    addFolder(zip, writer.get(), QDir(homeDir), QDir(homeDir).filePath(kProfilesFolder));
    QByteArray archive;
    if (!zip.finish(writer.get(), &archive)) {
        fail("failureBackupNotMade", QStringLiteral("Could not finish the backup archive"));
    }
    return archive;
}

QByteArray Backup::readArchive(const QString& path, const Limits& limits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail("failureCannotRead", QStringLiteral("Could not read %1: %2").arg(path, file.errorString()), path);
    }
    // The size is known before anything is read; a file that grows meanwhile is still read no
    // further than the cap.
    if (file.size() > limits.maxArchiveBytes) {
        failTooLarge("failureBackupLargerThan",
            QStringLiteral("The backup is larger than %1 bytes").arg(limits.maxArchiveBytes), limits.maxArchiveBytes);
    }
    QByteArray bytes = file.read(limits.maxArchiveBytes + 1);
    if (bytes.size() > limits.maxArchiveBytes) {
        failTooLarge("failureBackupLargerThan",
            QStringLiteral("The backup is larger than %1 bytes").arg(limits.maxArchiveBytes), limits.maxArchiveBytes);
    }
    if (file.error() != QFileDevice::NoError) {
        fail("failureCannotRead", QStringLiteral("Could not read %1: %2").arg(path, file.errorString()), path);
    }
    return bytes;
}

std::optional<QString> Backup::refusal(const QString& name)
{
    if (name.contains(QLatin1Char('\\'))) {
        return QStringLiteral("it has a backslash");
    }
    if (name.startsWith(QLatin1Char('/'))) {
        return QStringLiteral("its path is absolute");
    }
    if (name.contains(QLatin1Char(':'))) {
        return QStringLiteral("it has a drive letter or a colon");
    }
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) {
            return QStringLiteral("its path leads out of its folder");
        }
        if (part.isEmpty() || part == QLatin1String(".")) {
            return QStringLiteral("its path is not plain");
        }
    }
    if (parts.first() != kProfilesFolder) {
        return QStringLiteral("it lies outside \"profiles/\"");
    }
    if (parts.size() == 2 && parts[1].endsWith(QLatin1String(".yaml"))) {
        const QString id = parts[1].chopped(5);
        return Profile::isValidId(id) ? std::nullopt
                                      : std::optional(QStringLiteral("its profile id is not a plain name"));
    }
    if (parts.size() >= 4 && parts[1] == QLatin1String("providers")) {
        return Profile::isValidId(parts[2]) ? std::nullopt
                                            : std::optional(QStringLiteral("its profile id is not a plain name"));
    }
    return QStringLiteral("it is neither a profile nor a provider file");
}

Backup::Contents Backup::read(const QByteArray& bytes, const Limits& limits)
{
    return read(bytes, limits, zipModule());
}

Backup::Contents Backup::read(const QByteArray& bytes, const Limits& limits, ProgramModule& zipModule)
{
    QList<File> files;
    Contents contents = readWith(bytes, limits, zipModule,
        [&files](const ZipFunctions& zip, void* reader, const zipmodule::EntryInfo& info) {
            files.append(File{info.name, readEntry(zip, reader, info)});
        });
    contents.files = files;
    return contents;
}

Backup::Contents Backup::restoreNow(const QString& homeDir, const QByteArray& bytes, const Limits& limits)
{
    return restoreNow(homeDir, bytes, limits, zipModule());
}

Backup::Contents Backup::restoreNow(const QString& homeDir, const QByteArray& bytes, const Limits& limits,
    ProgramModule& zipModule)
{
    // Each file goes straight from the archive into the staging folder, so the archive is never
    // held unpacked in memory; the home folder is touched only once the whole archive has been
    // read and its configuration decoded.
    std::unique_ptr<QTemporaryDir> staging;
    QStringList names;
    Contents contents = readWith(bytes, limits, zipModule,
        [&](const ZipFunctions& zip, void* reader, const zipmodule::EntryInfo& info) {
            if (!staging) {
                staging = makeStaging(homeDir);
            }
            stageEntry(zip, reader, info, stagedPath(*staging, info.name));
            names.append(info.name);
        });
    if (staging) {
        placeStaged(homeDir, *staging, names);
    }
    return contents;
}

namespace {

/// The moves that put restored files in place, undone in reverse when one of them fails.
class Placement {
public:
    explicit Placement(QString keptFolder) : m_kept(std::move(keptFolder)) { }

    /// Moves `staged` to `target`, keeping a file already there to put back.
    void place(const QString& staged, const QString& target, const QString& name)
    {
        Step step{staged, target, {}};
        if (QFileInfo(target).isSymLink() || QFileInfo::exists(target)) {
            step.kept = m_kept + QLatin1Char('/') + QString::number(m_steps.size());
            move(target, step.kept, name);
        }
        m_steps.append(step);
        move(staged, target, name);
        m_steps.last().placed = true;
    }

    /// Puts back what was there before, newest first.
    void undo() noexcept
    {
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
            std::error_code ignored;
            if (it->placed) {
                std::filesystem::rename(it->target.toStdU16String(), it->staged.toStdU16String(), ignored);
            }
            if (!it->kept.isEmpty()) {
                std::filesystem::rename(it->kept.toStdU16String(), it->target.toStdU16String(), ignored);
            }
        }
        m_steps.clear();
    }

private:
    struct Step {
        QString staged;
        QString target;
        QString kept;
        bool placed = false;
    };

    static void move(const QString& from, const QString& to, const QString& name)
    {
        std::error_code error;
        std::filesystem::rename(from.toStdU16String(), to.toStdU16String(), error);
        if (error) {
            fail("failureCannotWrite",
                QStringLiteral("Could not write %1: %2").arg(name, QString::fromStdString(error.message())), name);
        }
    }

    QString m_kept;
    QList<Step> m_steps;
};

/// The folders missing on the way to `folder`, outermost first.
QStringList missingFolders(const QString& folder)
{
    QStringList missing;
    for (QString at = folder; !QFileInfo::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
    }
    return missing;
}

void placeStaged(const QString& homeDir, const QTemporaryDir& staging, const QStringList& names)
{
    const QDir home(homeDir);
    const QDir staged(staging.path());
    const QString profiles = home.filePath(kProfilesFolder);
    const QString kept = staged.filePath(QStringLiteral(".replaced"));
    if (!QDir().mkpath(kept)) {
        fail("failureCannotWrite", QStringLiteral("Could not prepare the restore in %1").arg(staging.path()),
            staging.path());
    }
    // Every target is checked before the first file is moved, so a refusal replaces nothing.
    const QString realHome = QFileInfo(homeDir).canonicalFilePath();
    const QString realProfiles = QFileInfo::exists(profiles) ? QFileInfo(profiles).canonicalFilePath()
                                                             : realHome + QLatin1Char('/') + kProfilesFolder;
    QStringList targets;
    QStringList created;
    for (const QString& name : names) {
        const QString target = home.filePath(name);
        const QString folder = QFileInfo(target).absolutePath();
        // A folder already there may be a link: the file must still land inside the profiles.
        QString existing = folder;
        while (!QFileInfo::exists(existing)) {
            existing = QFileInfo(existing).path();
        }
        const QString realExisting = QFileInfo(existing).canonicalFilePath();
        const bool inside = realExisting == realProfiles || realExisting.startsWith(realProfiles + QLatin1Char('/')) ||
            (realExisting == realHome && !QFileInfo::exists(profiles));
        if (!inside || QFileInfo(target).isDir()) {
            fail("failureCannotWrite", QStringLiteral("Could not write %1 inside the profiles folder").arg(name), name);
        }
        targets.append(target);
    }
    Placement placement(kept);
    try {
        for (int i = 0; i < names.size(); ++i) {
            const QString folder = QFileInfo(targets[i]).absolutePath();
            const QStringList missing = missingFolders(folder);
            if (!QDir().mkpath(folder)) {
                fail("failureCannotWrite", QStringLiteral("Could not create %1").arg(folder), folder);
            }
            created += missing;
            placement.place(staged.filePath(names[i]), targets[i], names[i]);
        }
    } catch (...) {
        placement.undo();
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            QDir().rmdir(*it);
        }
        throw;
    }
}

}  // namespace

void Backup::writeFiles(const QString& homeDir, const QList<File>& files)
{
    if (files.isEmpty()) {
        return;
    }
    const std::unique_ptr<QTemporaryDir> staging = makeStaging(homeDir);
    QStringList names;
    for (const File& file : files) {
        QFile out(stagedPath(*staging, file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() || !out.flush()) {
            fail("failureCannotWrite", QStringLiteral("Could not write %1: %2").arg(file.name, out.errorString()),
                file.name);
        }
        names.append(file.name);
    }
    placeStaged(homeDir, *staging, names);
}

bool Backup::sameDavAccount(const DAV& a, const DAV& b)
{
    const auto server = [](const QString& uri) {
        return QUrl(uri.trimmed()).adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
    };
    return a.user == b.user && server(a.uri) == server(b.uri);
}

bool Backup::movesDavAccount(const std::optional<DAV>& current, const RestoredConfig& restored)
{
    if (!restored.held.contains(QStringLiteral("dav")) || !restored.dav) {
        return false;
    }
    return !current || !sameDavAccount(*current, *restored.dav);
}

Backup::RestoredConfig Backup::withoutDavAccount(RestoredConfig restored)
{
    restored.held.remove(QStringLiteral("dav"));
    restored.dav.reset();
    return restored;
}

ClashConfig Backup::withControllerSecret(ClashConfig restored, const ClashConfig& current)
{
    if (restored.externalController == ExternalControllerStatus::open && restored.secret.isEmpty()) {
        restored.secret = current.secret.isEmpty() ? ClashConfig::newControllerSecret() : current.secret;
    }
    return restored;
}

void Backup::recover(StateProviders& providers, const Config& restored, RecoveryOption option)
{
    RestoredConfig whole;
    static_cast<Config&>(whole) = restored;
    const OrderedJson json = restored.toJson();
    for (auto item = json.begin(); item != json.end(); ++item) {
        whole.held.insert(QString::fromStdString(item.key()));
    }
    recover(providers, whole, option);
}

void Backup::recover(StateProviders& providers, const RestoredConfig& restored, RecoveryOption option)
{
    for (const Profile& profile : restored.profiles) {
        providers.profiles.setProfile(profile);
    }
    if (option == RecoveryOption::onlyProfiles) {
        // The user's own choice stays; the backup's first profile only fills an empty one.
        if (!providers.currentProfileId.value() && !restored.profiles.isEmpty()) {
            providers.currentProfileId.set(restored.profiles.first().id);
        }
        return;
    }
    // A part the backup lacks, holds as null or names what is not there is no value: the
    // user's stays.
    const auto held = [&restored](const char* key) {
        return restored.held.contains(QLatin1String(key));
    };
    if (held("patchClashConfig")) {
        providers.patchClashConfig.set(
            withControllerSecret(restored.patchClashConfig, providers.patchClashConfig.value()));
    }
    if (held("appSetting")) {
        providers.appSetting.set(restored.appSetting);
    }
    if (held("currentProfileId") && restored.currentProfileId &&
        Profile::getProfile(providers.profiles.value(), *restored.currentProfileId)) {
        providers.currentProfileId.set(restored.currentProfileId);
    }
    if (held("dav") && restored.dav) {
        DAV dav = *restored.dav;
        const std::optional<DAV>& current = providers.appDAVSetting.value();
        if (current && dav.password.isEmpty() && sameDavAccount(dav, *current)) {
            dav.password = current->password;
        }
        providers.appDAVSetting.set(dav);
    }
    if (held("themeProps")) {
        providers.themeSetting.set(restored.themeProps);
    }
    if (held("windowProps")) {
        providers.windowSetting.set(restored.windowProps);
    }
    if (held("vpnProps")) {
        providers.vpnSetting.set(restored.vpnProps);
    }
    if (held("proxiesStyle")) {
        providers.proxiesStyleSetting.set(restored.proxiesStyle);
    }
    if (held("overrideDns")) {
        providers.overrideDns.set(restored.overrideDns);
    }
    if (held("networkProps")) {
        providers.networkSetting.set(restored.networkProps);
    }
    if (held("hotKeyActions")) {
        providers.hotKeyActions.set(restored.hotKeyActions);
    }
}

}  // namespace veskar
