#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace veskar {

/// Sets the C library's heap up for a program that runs for days: large blocks are given back
/// to the system when they are freed, and threads share heaps instead of keeping one each.
/// Called once at the start of `main`, before any thread.
void tuneHeapForLongRun();

/// Gives the pages of the C library's heaps (every thread's) that hold nothing back to the
/// system. Freed blocks amid blocks still in use keep their pages otherwise, for as long as the
/// program runs.
void releaseFreeHeap();

/// Gives freed heap memory back once the program has settled after a burst of work (start-up,
/// signing in, a subscription download): each piece of work reported restarts a quiet period,
/// and when it passes without more, the free heap is released once. A program at rest then
/// holds only what it uses, without a timer that wakes it while nothing happens.
class HeapTrimmer : public QObject {
    Q_OBJECT
public:
    explicit HeapTrimmer(std::chrono::milliseconds quiet, std::function<void()> release = releaseFreeHeap,
        QObject* parent = nullptr);

    /// Work happened; the heap is released after the next quiet period.
    void workDone();
    /// Whether a release is waiting for its quiet period.
    bool pending() const { return m_quiet.isActive(); }

private:
    QTimer m_quiet;
    std::function<void()> m_release;
};

}  // namespace veskar
