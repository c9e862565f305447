#include "panel/AccountSlice.h"

namespace veskar {

AccountSlice::~AccountSlice()
{
    // Forced callers still waiting end as after a clear.
    settleForcedWaiters(m_forcedWaiters, nullptr);
}

QCoro::Task<bool> AccountSlice::run(quint64 generation, bool force)
{
    co_await request(generation, force);
    co_return true;
}

QCoro::Task<AccountSlice::Ended> AccountSlice::startAndWait(quint64 generation, bool force, Outcome::Handle& started)
{
    started = Outcome::start(run(generation, force));
    m_inFlight = started;
    // A copy: the caller's handle may be replaced while this waits.
    const Outcome::Handle handle = started;
    Ended ended;
    try {
        co_await Outcome::wait(handle);
    } catch (...) {
        ended.error = std::current_exception();
    }
    co_return ended;
}

QCoro::Task<void> AccountSlice::fetch(bool force)
{
    if (m_inFlight) {
        if (!force) {
            const Outcome::Handle joined = m_inFlight;
            co_await Outcome::wait(joined);
            co_return;
        }
        m_forcedPending = true;
        if (!m_forcedWaiters) {
            m_forcedWaiters = std::make_shared<Outcome::State>();
        }
        const Outcome::Handle waiters = m_forcedWaiters;
        co_await Outcome::wait(waiters);
        co_return;
    }
    if (!force && isFresh()) {
        co_return;
    }
    const quint64 generation = m_generation;
    QPointer<AccountSlice> self(this);
    Outcome::Handle handle;
    const std::exception_ptr error = (co_await startAndWait(generation, force, handle)).error;
    if (self) {
        if (generation == m_generation && m_forcedPending) {
            forceChain(generation);
        } else {
            settleForcedWaiters(std::exchange(m_forcedWaiters, nullptr), nullptr);
            m_forcedPending = false;
            if (m_inFlight == handle) {
                m_inFlight.reset();
            }
        }
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

QCoro::Task<void> AccountSlice::forceChain(quint64 generation)
{
    QPointer<AccountSlice> self(this);
    while (true) {
        const Outcome::Handle taken = std::exchange(m_forcedWaiters, nullptr);
        m_forcedPending = false;
        Outcome::Handle handle;
        const std::exception_ptr error = (co_await startAndWait(generation, true, handle)).error;
        if (!self) {
            settleForcedWaiters(taken, nullptr);
            co_return;
        }
        const bool moved = generation != m_generation;
        settleForcedWaiters(taken, moved ? nullptr : error);
        if (moved) {
            settleForcedWaiters(std::exchange(m_forcedWaiters, nullptr), nullptr);
            m_forcedPending = false;
        }
        if (moved || !m_forcedPending) {
            if (m_inFlight == handle) {
                m_inFlight.reset();
            }
            co_return;
        }
    }
}

void AccountSlice::clearFetches()
{
    ++m_generation;
    settleForcedWaiters(std::exchange(m_forcedWaiters, nullptr), nullptr);
    m_forcedPending = false;
    m_inFlight.reset();
}

void AccountSlice::settleForcedWaiters(const Outcome::Handle& waiters, std::exception_ptr error)
{
    if (!waiters || waiters->done) {
        return;
    }
    if (error) {
        waiters->error = error;
    } else {
        waiters->value = true;
    }
    waiters->done = true;
    emit waiters->signal.settled();
}

}  // namespace veskar
