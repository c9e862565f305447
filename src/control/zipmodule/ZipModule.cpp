/*
 * Writes and reads zip archives held in memory, through functions that hand out opaque handles and
 * report failure by return value. Writing goes from create through any number of adds to finish
 * and free; reading opens an archive, steps to an entry, then asks for its details or content, and
 * frees at the end. A handle carries no type mark, so it must go back only to the functions of its
 * own side.
 */
#include "control/zipmodule/ZipModuleEntry.h"

#include <QBuffer>

#include <algorithm>
#include <memory>
#include <vector>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

using namespace veskar::zipmodule;

namespace {

// `zip` points at `buffer`, so the buffer must be declared first: it is then built before the
// archive and destroyed after it.
struct Writer {
    QBuffer buffer;
    QuaZip zip{&buffer};
};

// The same order rule holds for all three members. The reader has its own QByteArray, so the
// caller's may go away once the archive is open.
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

// Every entry point runs its body through this: an exception may not cross the C boundary, so
// it becomes the entry point's failure value.
template<typename Result, typename Body> Result guarded(Result failed, Body body)
{
    try {
        return body();
    } catch (...) {
        return failed;
    }
}

// A writer or reader with its archive opened in `mode`; null when it cannot be opened.
template<typename Archive, typename... Args> void* openArchive(QuaZip::Mode mode, const Args&... args)
{
    return guarded<void*>(nullptr, [&]() -> void* {
        auto archive = std::make_unique<Archive>(args...);
        archive->zip.setUtf8Enabled(true);
        if (!archive->zip.open(mode)) {
            return nullptr;
        }
        // From here the caller owns the object and must pass it to the matching free function; on
        // every failure path `unique_ptr` deletes it.
        return archive.release();
    });
}

}  // namespace

void* veskarZipCreate()
{
    return openArchive<Writer>(QuaZip::mdCreate);
}

bool veskarZipAdd(void* handle, const QString* name, const QByteArray* bytes)
{
    return guarded<bool>(false, [&] {
        QuaZipFile entry(&writerOf(handle)->zip);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(*name)) || entry.write(*bytes) != bytes->size()) {
            return false;
        }
        entry.close();
        // Closing completes the entry in the archive and can itself fail, so the error is read
        // only afterwards.
        return entry.getZipError() == UNZ_OK;
    });
}

bool veskarZipFinish(void* handle, QByteArray* archive)
{
    return guarded<bool>(false, [&] {
        Writer* writer = writerOf(handle);
        // Closing writes the zip's central directory; before that the buffer holds no complete
        // archive.
        writer->zip.close();
        if (writer->zip.getZipError() != UNZ_OK) {
            return false;
        }
        *archive = writer->buffer.data();
        return true;
    });
}

void veskarZipFree(void* handle)
{
    delete writerOf(handle);
}

void* veskarUnzipOpen(const QByteArray* archive)
{
    return openArchive<Reader>(QuaZip::mdUnzip, *archive);
}

int veskarUnzipCount(void* handle)
{
    return guarded<int>(-1, [&] { return readerOf(handle)->zip.getEntriesCount(); });
}

bool veskarUnzipStep(void* handle, bool first)
{
    return guarded<bool>(false, [&] {
        QuaZip& zip = readerOf(handle)->zip;
        // Moves the archive's current entry, which the info and read functions then work on. False
        // means either no further entry or an error, and `veskarUnzipHealthy` tells the two apart.
        return first ? zip.goToFirstFile() : zip.goToNextFile();
    });
}

bool veskarUnzipInfo(void* handle, EntryInfo* info)
{
    return guarded<bool>(false, [&] {
        QuaZipFileInfo64 found;
        if (!readerOf(handle)->zip.getCurrentFileInfo(&found)) {
            return false;
        }
        *info = EntryInfo{found.name, found.uncompressedSize, found.isSymbolicLink()};
        return true;
    });
}

int veskarUnzipRead(void* handle, qint64 maxBytes, QByteArray* bytes)
{
    return guarded<int>(entryDamaged, [&] {
        QuaZipFile entry(&readerOf(handle)->zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            return entryNotOpened;
        }
        *bytes = entry.read(maxBytes);
        // The checksum of an entry read to its end is compared on closing, so damage may show only
        // in the error read after it.
        entry.close();
        return entry.getZipError() == UNZ_OK ? entryRead : entryDamaged;
    });
}

int veskarUnzipReadInto(void* handle, qint64 maxBytes, void* context, ChunkSink sink)
{
    return guarded<int>(entryDamaged, [&] {
        QuaZipFile entry(&readerOf(handle)->zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            return entryNotOpened;
        }
        // A piece small enough to stay in the processor's cache between unpacking and writing.
        constexpr qint64 kPiece = 64 * 1024;
        std::vector<char> piece(kPiece);
        // With a limit of 100000 bytes the reads ask for at most 65536 and then 34464, so the sink
        // never gets more than `maxBytes` in total.
        for (qint64 left = maxBytes; left > 0;) {
            const qint64 read = entry.read(piece.data(), std::min(left, kPiece));
            if (read < 0) {
                return entryDamaged;
            }
            if (read == 0) {
                // The entry ended before the limit, which is a normal finish.
                break;
            }
            if (!sink(context, piece.data(), read)) {
                return entryNotWritten;
            }
            left -= read;
        }
        entry.close();
        return entry.getZipError() == UNZ_OK ? entryRead : entryDamaged;
    });
}

bool veskarUnzipHealthy(void* handle)
{
    return guarded<bool>(false, [&] { return readerOf(handle)->zip.getZipError() == UNZ_OK; });
}

void veskarUnzipFree(void* handle)
{
    delete readerOf(handle);
}
