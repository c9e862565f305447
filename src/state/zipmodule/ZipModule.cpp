/*
 * Builds and reads zip archives wholly in memory, behind functions that pass an opaque handle.
 * Writing goes create, add for each entry, finish, free; reading goes open, step to an entry, then
 * ask for its info or content, and free at the end. The handle is cast without a check, so one
 * made for writing must not reach a reading function or the reverse. Failures come back as null,
 * false, -1 or a status.
 */
#include "state/zipmodule/ZipModuleEntry.h"

#include <QBuffer>

#include <memory>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

using namespace veskar::zipmodule;

namespace {

// The buffer stands before the zip that points to it, so it is built first and destroyed last.
struct Writer {
    QBuffer buffer;
    QuaZip zip{&buffer};
};

// Holds its own QByteArray, so the reader does not depend on the caller's variable. The member
// order matters: the buffer points to the data and the zip to the buffer.
struct Reader {
    explicit Reader(const QByteArray& archive) : data(archive) { }
    QByteArray data;
    QBuffer buffer{&data};
    QuaZip zip{&buffer};
};

Writer* writerOf(void* handle)
{
    return static_cast<Writer*>(handle);
}

Reader* readerOf(void* handle)
{
    return static_cast<Reader*>(handle);
}

}  // namespace

// Every entry point catches everything: an exception may not cross the C boundary.

void* veskarZipCreate()
{
    try {
        auto writer = std::make_unique<Writer>();
        writer->zip.setUtf8Enabled(true);
        if (!writer->zip.open(QuaZip::mdCreate)) {
            return nullptr;
        }
        // From here the caller owns the writer and must give it to veskarZipFree.
        return writer.release();
    } catch (...) {
        return nullptr;
    }
}

bool veskarZipAdd(void* handle, const QString* name, const QByteArray* bytes)
{
    try {
        QuaZipFile entry(&writerOf(handle)->zip);
        // A short write counts as a failure too.
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(*name)) || entry.write(*bytes) != bytes->size()) {
            return false;
        }
        // Closing completes the entry, so the error is asked for only afterwards.
        entry.close();
        return entry.getZipError() == UNZ_OK;
    } catch (...) {
        return false;
    }
}

bool veskarZipFinish(void* handle, QByteArray* archive)
{
    try {
        Writer* writer = writerOf(handle);
        // Closing writes the central directory, without which the bytes are no complete archive,
        // so they are copied only after it.
        writer->zip.close();
        if (writer->zip.getZipError() != UNZ_OK) {
            return false;
        }
        *archive = writer->buffer.data();
        return true;
    } catch (...) {
        return false;
    }
}

void veskarZipFree(void* handle)
{
    delete writerOf(handle);
}

void* veskarUnzipOpen(const QByteArray* archive)
{
    try {
        auto reader = std::make_unique<Reader>(*archive);
        reader->zip.setUtf8Enabled(true);
        if (!reader->zip.open(QuaZip::mdUnzip)) {
            return nullptr;
        }
        return reader.release();
    } catch (...) {
        return nullptr;
    }
}

int veskarUnzipCount(void* handle)
{
    try {
        return readerOf(handle)->zip.getEntriesCount();
    } catch (...) {
        return -1;
    }
}

bool veskarUnzipStep(void* handle, bool first)
{
    try {
        QuaZip& zip = readerOf(handle)->zip;
        // The position is kept in the zip, and info and read work on the entry reached last. False
        // also means the end of the archive; veskarUnzipHealthy tells that from an error.
        return first ? zip.goToFirstFile() : zip.goToNextFile();
    } catch (...) {
        return false;
    }
}

bool veskarUnzipInfo(void* handle, EntryInfo* info)
{
    try {
        QuaZipFileInfo64 found;
        if (!readerOf(handle)->zip.getCurrentFileInfo(&found)) {
            return false;
        }
        *info = EntryInfo{found.name, found.uncompressedSize, found.isSymbolicLink()};
        return true;
    } catch (...) {
        return false;
    }
}

int veskarUnzipRead(void* handle, qint64 maxBytes, QByteArray* bytes)
{
    try {
        QuaZipFile entry(&readerOf(handle)->zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            return entryNotOpened;
        }
        *bytes = entry.read(maxBytes);
        entry.close();
        // The checksum of an entry read to its end is compared on closing, so damage may show only
        // here.
        return entry.getZipError() == UNZ_OK ? entryRead : entryDamaged;
    } catch (...) {
        return entryDamaged;
    }
}

bool veskarUnzipHealthy(void* handle)
{
    try {
        return readerOf(handle)->zip.getZipError() == UNZ_OK;
    } catch (...) {
        return false;
    }
}

void veskarUnzipFree(void* handle)
{
    delete readerOf(handle);
}
