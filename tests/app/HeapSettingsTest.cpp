#include "app/HeapSettings.h"

#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// Under AddressSanitizer its own allocator serves malloc, not the C library's heap.
#if defined(__SANITIZE_ADDRESS__)
#define VESKAR_HEAP_IS_GLIBC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VESKAR_HEAP_IS_GLIBC 0
#endif
#endif
#if !defined(VESKAR_HEAP_IS_GLIBC) && defined(__GLIBC__)
#define VESKAR_HEAP_IS_GLIBC 1
#elif !defined(VESKAR_HEAP_IS_GLIBC)
#define VESKAR_HEAP_IS_GLIBC 0
#endif

namespace veskar {
namespace {

#if VESKAR_HEAP_IS_GLIBC
// Resident bytes of this process, from /proc/self/statm.
long long residentBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    long long size = 0;
    long long resident = 0;
    const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
    std::fclose(statm);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

// The number of heaps (arenas) the C library has made so far.
int heapCount()
{
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    if (!out)
        return -1;
    malloc_info(0, out);
    std::fclose(out);
    int count = 0;
    for (std::string info(text, size); info.find("<heap nr=") != std::string::npos;
         info.erase(0, info.find("<heap nr=") + 1)) {
        ++count;
    }
    std::free(text);
    return count;
}
#endif

TEST(HeapSettingsTest, ThreadsAllocatingAtOnceShareHeapsInsteadOfMakingOneEach)
{
#if !VESKAR_HEAP_IS_GLIBC
    GTEST_SKIP() << "only the GNU C library's heap is set up";
#else
    shareHeapsFromNowOn();
    const int before = heapCount();
    ASSERT_GT(before, 0);
    // All alive and allocating together, so none can take over the heap of one that ended.
    constexpr int threads = 16;
    std::mutex mutex;
    std::condition_variable allocated;
    int ready = 0;
    bool done = false;
    std::vector<void*> blocks(threads, nullptr);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&, i] {
            void* block = std::malloc(1024);
            std::unique_lock lock(mutex);
            blocks[i] = block;
            ++ready;
            allocated.notify_all();
            allocated.wait(lock, [&] { return done; });
        });
    }
    int during = 0;
    {
        std::unique_lock lock(mutex);
        allocated.wait(lock, [&] { return ready == threads; });
        during = heapCount();
        done = true;
    }
    allocated.notify_all();
    for (std::thread& worker : workers)
        worker.join();
    for (void* block : blocks)
        std::free(block);
    EXPECT_LE(during, std::max(before, 2)) << "before " << before;
#endif
}

TEST(HeapSettingsTest, ReleasingTheFreeHeapGivesBackThePagesOfFreedBlocksAmidKeptOnes)
{
#if !VESKAR_HEAP_IS_GLIBC
    GTEST_SKIP() << "only the GNU C library's heap keeps such pages";
#else
    // 16 MiB of heap blocks written to; every 32nd block stays, so the freed runs between them
    // sit inside the heap, where freeing alone cannot hand them back.
    constexpr std::size_t blockSize = 8 * 1024;
    constexpr int blocks = 2048;
    constexpr int keepEvery = 32;
    std::vector<void*> all;
    all.reserve(blocks);
    for (int i = 0; i < blocks; ++i) {
        void* block = std::malloc(blockSize);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x5a, blockSize);
        all.push_back(block);
    }
    std::vector<void*> kept;
    for (int i = 0; i < blocks; ++i) {
        if (i % keepEvery == 0 || i == blocks - 1)
            kept.push_back(all[i]);
        else
            std::free(all[i]);
    }
    const long long before = residentBytes();
    releaseFreeHeap();
    const long long after = residentBytes();
    for (void* block : kept)
        std::free(block);
    ASSERT_GT(before, 0);
    // About 15 MiB were freed; at least half of it must have left.
    EXPECT_GE(before - after, 8LL * 1024 * 1024) << "before " << before << ", after " << after;
#endif
}

using namespace std::chrono_literals;

// A burst of work is followed by one release once it has been quiet; nothing is released
// before any work, and work after a release brings one more.
TEST(HeapTrimmerTest, ReleasesOnceAfterEachBurstOfWork)
{
    int released = 0;
    HeapTrimmer trimmer(20ms, [&released] { ++released; });
    EXPECT_FALSE(trimmer.pending());

    for (int i = 0; i < 5; ++i)
        trimmer.workDone();
    EXPECT_EQ(released, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return released == 1; }, 5000));
    EXPECT_FALSE(trimmer.pending());

    trimmer.workDone();
    EXPECT_TRUE(trimmer.pending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return released == 2; }, 5000));
    EXPECT_FALSE(trimmer.pending());
}

}  // namespace
}  // namespace veskar
