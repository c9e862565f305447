#pragma once

#include "panel/SharedOutcome.h"

#include <functional>
#include <utility>

namespace veskar {

/// One operation that callers share: at most one run of it is in flight, and a caller that does
/// not force a fresh answer waits for the run in flight instead of starting another. Its users
/// differ only in what a forced call does meanwhile, which the rules say.
///
/// The state lives apart from this object, so runs and waiters in flight outlive it safely; the
/// destructor stops it (see `stop`).
template<typename T> class OneInFlight {
public:
    /// What a forced call does while a run is in flight.
    enum class Forced {
        /// It starts a run of its own at once; later plain calls join the newest run, and each
        /// caller gets the outcome of the run it started or joined.
        startsAnew,
        /// Forced calls made meanwhile are answered together by exactly one further forced run.
        queuesOneMore,
    };
    /// Who makes that further run (with `queuesOneMore`).
    enum class FurtherRun {
        /// This class, as a run of its own once the one in flight ends: plain callers that
        /// joined the first end with it, plain calls made later join the further run, the forced
        /// waiters get its failure, and a forced call during it queues yet another run.
        separate,
        /// The run itself, which asks `takeFurtherRun()` before it ends and goes round once more:
        /// every caller ends with the whole run, and forced calls during the further pass join
        /// it without asking for another.
        withinTheRun,
    };
    struct Rules {
        Forced forced = Forced::startsAnew;
        FurtherRun further = FurtherRun::separate;
    };
    /// Starts a run; called only when one must start.
    using Run = std::function<QCoro::Task<T>(bool force)>;

    explicit OneInFlight(Rules rules = {}) : m_core(std::make_shared<Core>()) { m_core->rules = rules; }
    ~OneInFlight() { stop(); }
    OneInFlight(const OneInFlight&) = delete;
    OneInFlight& operator=(const OneInFlight&) = delete;

    /// The outcome of the run this call started or joined. Forced waiters that a clear or a stop
    /// lets go get `T{}`, as does every call after a stop.
    QCoro::Task<T> call(bool force, Run run) { return callIn(m_core, force, std::move(run)); }
    const Rules& rules() const { return m_core->rules; }
    bool isRunning() const { return bool(m_core->running); }
    bool isStopped() const { return m_core->stopped; }
    /// Raised by every clear: a run that began under an older generation is stale.
    quint64 generation() const { return m_core->generation; }

    /// Forgets the run in flight (its callers still get its outcome), lets the forced waiters go
    /// and drops a further run asked for; the next call starts afresh.
    void clear()
    {
        Core& core = *m_core;
        ++core.generation;
        settle(std::exchange(core.waiters, nullptr), nullptr, nullptr);
        core.more = false;
        core.running.reset();
    }
    /// As `clear`, and no run starts any more: later calls end at once.
    void stop()
    {
        clear();
        m_core->stopped = true;
    }
    /// For a run under `FurtherRun::withinTheRun`: whether forced calls asked for one more pass
    /// (never after a stop); asking takes the request.
    bool takeFurtherRun() { return std::exchange(m_core->more, false) && !m_core->stopped; }

private:
    using Outcome = SharedOutcome<T>;
    using Handle = typename Outcome::Handle;

    struct Core {
        Rules rules;
        /// The run plain calls join.
        Handle running;
        /// The forced callers waiting for the further run.
        Handle waiters;
        /// A further run is asked for.
        bool more = false;
        quint64 generation = 0;
        bool stopped = false;
        /// How the latest call would have started a run: the further runs of `separate` use it.
        Run run;
    };

    static void settle(const Handle& waiters, const std::optional<T>* value, std::exception_ptr error)
    {
        if (!waiters || waiters->done) {
            return;
        }
        if (error) {
            waiters->error = error;
        } else {
            waiters->value = value && *value ? T(**value) : T{};
        }
        waiters->done = true;
        emit waiters->signal.settled();
    }

    /// Starts a run as the one in flight. `releases`: it empties the slot itself when it ends
    /// (and, within-the-run, lets the forced waiters go with its outcome).
    static Handle startRun(const std::shared_ptr<Core>& core, bool force, bool releases)
    {
        auto state = std::make_shared<typename Outcome::State>();
        // Before the run starts: a task runs up to its first wait at once.
        core->running = state;
        drive(core, state, core->run(force), releases);
        return state;
    }

    static QCoro::Task<void> drive(std::shared_ptr<Core> core, Handle state, QCoro::Task<T> task, bool releases)
    {
        try {
            state->value = co_await std::move(task);
        } catch (...) {
            state->error = std::current_exception();
        }
        if (releases && core->running == state) {
            core->running.reset();
            if (core->rules.further == FurtherRun::withinTheRun) {
                core->more = false;
                settle(std::exchange(core->waiters, nullptr), &state->value, state->error);
            }
        }
        state->done = true;
        emit state->signal.settled();
    }

    static QCoro::Task<T> callIn(std::shared_ptr<Core> core, bool force, Run run)
    {
        if (core->stopped) {
            co_return T{};
        }
        const bool queues = core->rules.forced == Forced::queuesOneMore;
        if (core->running && (!force || queues)) {
            Handle joined = core->running;
            if (force) {
                if (!core->waiters) {
                    core->waiters = std::make_shared<typename Outcome::State>();
                    core->more = true;
                }
                joined = core->waiters;
            }
            co_return co_await Outcome::wait(joined);
        }
        core->run = std::move(run);
        if (!queues || core->rules.further == FurtherRun::withinTheRun) {
            const Handle handle = startRun(core, force, true);
            co_return co_await Outcome::wait(handle);
        }
        co_return co_await leadSeparate(core, force);
    }

    /// How a run of `separate` ended.
    struct Ended {
        Handle handle;
        std::optional<T> value;
        std::exception_ptr error;
    };

    /// Starts a run of `separate`, which leaves emptying the slot to its caller, and waits for it.
    static QCoro::Task<Ended> runSeparate(std::shared_ptr<Core> core, bool force)
    {
        Ended ended;
        ended.handle = startRun(core, force, false);
        try {
            ended.value = co_await Outcome::wait(ended.handle);
        } catch (...) {
            ended.error = std::current_exception();
        }
        co_return ended;
    }

    /// The first run of `separate`, and the further runs it hands on to.
    static QCoro::Task<T> leadSeparate(std::shared_ptr<Core> core, bool force)
    {
        const quint64 generation = core->generation;
        auto running = runSeparate(core, force);
        const Ended ended = co_await std::move(running);
        if (generation == core->generation && core->more) {
            furtherRuns(core, generation);
        } else {
            settle(std::exchange(core->waiters, nullptr), nullptr, nullptr);
            core->more = false;
            if (core->running == ended.handle) {
                core->running.reset();
            }
        }
        if (ended.error) {
            std::rethrow_exception(ended.error);
        }
        co_return T(*ended.value);
    }

    static QCoro::Task<void> furtherRuns(std::shared_ptr<Core> core, quint64 generation)
    {
        while (true) {
            const Handle taken = std::exchange(core->waiters, nullptr);
            core->more = false;
            auto running = runSeparate(core, true);
            const Ended ended = co_await std::move(running);
            if (core->stopped) {
                settle(taken, nullptr, nullptr);
                co_return;
            }
            // After a clear the waiters were let go already; a late failure does not reach them.
            const bool moved = generation != core->generation;
            settle(taken, moved ? nullptr : &ended.value, moved ? nullptr : ended.error);
            if (moved) {
                settle(std::exchange(core->waiters, nullptr), nullptr, nullptr);
                core->more = false;
            }
            if (moved || !core->more) {
                if (core->running == ended.handle) {
                    core->running.reset();
                }
                co_return;
            }
        }
    }

    std::shared_ptr<Core> m_core;
};

}  // namespace veskar
