/*
 * Lets a call end at once only when it is unforced, nothing runs and the slice is fresh; otherwise
 * m_flight joins or starts a request.
 */
#include "panel/AccountSlice.h"

namespace veskar {

QCoro::Task<bool> AccountSlice::run(quint64 generation, bool force)
{
    co_await request(generation, force);
    co_return true;
}

QCoro::Task<void> AccountSlice::fetch(bool force)
{
    if (!force && !m_flight.isRunning() && isFresh()) {
        co_return;
    }
    auto calling = m_flight.call(force, [this](bool forced) { return run(generation(), forced); });
    co_await std::move(calling);
}

}  // namespace veskar
