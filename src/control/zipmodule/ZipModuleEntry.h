#pragma once

// The entry points of the ZIP module (VeskarBackupZip), which keeps the archive library and what
// it pulls in out of the program until a backup is made or restored. Both sides are built with
// the same Qt, so Qt value types pass by pointer; nothing is thrown across.

#include "base/ModuleExport.h"

#include <QByteArray>
#include <QString>

namespace veskar::zipmodule {

inline constexpr char kFileBaseName[] = "VeskarBackupZip";

/// What the archive says of one entry, before it is unpacked.
struct EntryInfo {
    QString name;
    quint64 uncompressedSize = 0;
    bool isSymbolicLink = false;
};

/// How reading an entry ended.
enum ReadOutcome : int {
    entryRead = 0,
    entryNotOpened = 1,
    /// Bytes were read, but the archive reported an error for the entry.
    entryDamaged = 2,
    /// The sink refused a piece.
    entryNotWritten = 3,
};

/// Takes one piece of an entry being unpacked; false stops the unpacking.
using ChunkSink = bool (*)(void* context, const char* data, qint64 size);

}  // namespace veskar::zipmodule

extern "C" {

// Writing an archive in memory.

/// A new archive; null when one cannot be started.
VESKAR_MODULE_EXPORT void* veskarZipCreate();
/// Adds an entry of `name` holding `bytes`; false when it cannot be added.
VESKAR_MODULE_EXPORT bool veskarZipAdd(void* writer, const QString* name, const QByteArray* bytes);
/// Finishes the archive and puts it into `archive`; false when it cannot be finished.
VESKAR_MODULE_EXPORT bool veskarZipFinish(void* writer, QByteArray* archive);
/// Frees a writer, finished or not.
VESKAR_MODULE_EXPORT void veskarZipFree(void* writer);

// Reading an archive in memory, one entry at a time.

/// A reader of `archive`; null when it is no ZIP archive.
VESKAR_MODULE_EXPORT void* veskarUnzipOpen(const QByteArray* archive);
/// The number of entries the archive declares; negative when it cannot say.
VESKAR_MODULE_EXPORT int veskarUnzipCount(void* reader);
/// Moves to the first entry (`first`) or to the next one; false when there is none.
VESKAR_MODULE_EXPORT bool veskarUnzipStep(void* reader, bool first);
/// What the archive says of the current entry; false when that cannot be read.
VESKAR_MODULE_EXPORT bool veskarUnzipInfo(void* reader, veskar::zipmodule::EntryInfo* info);
/// Unpacks at most `maxBytes` of the current entry into `bytes`; a ReadOutcome.
VESKAR_MODULE_EXPORT int veskarUnzipRead(void* reader, qint64 maxBytes, QByteArray* bytes);
/// Unpacks at most `maxBytes` of the current entry piece by piece, handing each to `sink`
/// with `context`, so an entry never has to be held whole; a ReadOutcome.
VESKAR_MODULE_EXPORT int veskarUnzipReadInto(void* reader, qint64 maxBytes, void* context,
    veskar::zipmodule::ChunkSink sink);
/// True while the archive has reported no error.
VESKAR_MODULE_EXPORT bool veskarUnzipHealthy(void* reader);
/// Frees a reader.
VESKAR_MODULE_EXPORT void veskarUnzipFree(void* reader);
}
