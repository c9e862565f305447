#pragma once

#include "control/Scheduler.h"
#include "model/Enums.h"

#include <chrono>
#include <functional>
#include <map>

namespace veskar {

/// Runs a piece of work once a burst of requests has settled: each call on a tag cancels the
/// tag's pending run and arms a new one, so only the last call of a burst runs (with its own
/// arguments, captured by the function).
class Debouncer {
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{600};

    explicit Debouncer(Scheduler& scheduler);
    ~Debouncer();

    void call(DebounceTag tag, std::function<void()> work, std::chrono::milliseconds delay = kDefaultDelay);
    /// The tag's pending run does not happen.
    void cancel(DebounceTag tag);
    bool isPending(DebounceTag tag) const;

private:
    Scheduler& m_scheduler;
    std::map<DebounceTag, Scheduler::TimerId> m_pending;
};

}  // namespace veskar
