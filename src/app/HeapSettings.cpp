#include "app/HeapSettings.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace veskar {

void tuneHeapForLongRun()
{
#if defined(__GLIBC__)
    // Downloaded profiles and images, decoded pictures and the core's large replies are blocks of
    // hundreds of kilobytes that live for a moment. Above the threshold each is mapped on its own
    // and returned when freed. Left to itself the C library raises the threshold after the first
    // such block is freed, so later ones land in the heap, where a few small blocks that stay
    // keep their pages resident for the rest of the run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void shareHeapsFromNowOn()
{
#if defined(__GLIBC__)
    // Each thread that allocates would otherwise get a heap of its own, up to eight for each
    // processor: the short-lived workers (name look-ups, the thread pool) leave a dozen such
    // heaps resident, mostly empty, for the rest of the run. From now on no more are made and
    // new threads take turns on those there are.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void releaseFreeHeap()
{
#if defined(__GLIBC__)
    // Also the heaps of other threads: the name lookups, the thread pool.
    malloc_trim(0);
#endif
}

HeapTrimmer::HeapTrimmer(std::chrono::milliseconds quiet, std::function<void()> release, QObject* parent)
    : QObject(parent), m_release(std::move(release))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quiet);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (m_release)
            m_release();
    });
}

void HeapTrimmer::workDone()
{
    m_quiet.start();
}

}  // namespace veskar
