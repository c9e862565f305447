#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

namespace veskar {

/// Sets the C library's heap up for a program that runs for days: large blocks are given back
/// to the system when they are freed. Called once at the start of `main`, before any thread.
void tuneHeapForLongRun();

/// Threads started from now on share the heaps there are instead of making one each. Called once
/// start-up has shown the window.
void shareHeapsFromNowOn();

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
