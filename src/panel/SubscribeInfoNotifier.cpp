/*
 * Holds the latest subscription answer with the time it arrived, and emits changed() when that
 * answer is replaced or dropped. The fetch itself is an injected function, which one constructor
 * binds to the panel client.
 */
#include "panel/SubscribeInfoNotifier.h"

#include "panel/ApiService.h"
#include "platform/Clock.h"

namespace veskar {

namespace {
QCoro::Task<SubscribeResponse> fetchFromPanel(ApiService& api, bool force)
{
    co_return co_await api.fetchSubscribeInfo(force);
}
}  // namespace

SubscribeInfoNotifier::SubscribeInfoNotifier(Fetch fetch, const Clock& clock, QObject* parent)
    : AccountSlice(parent), m_fetch(std::move(fetch)), m_clock(clock)
{ }

SubscribeInfoNotifier::SubscribeInfoNotifier(ApiService& api, const Clock& clock, QObject* parent)
    : SubscribeInfoNotifier([&api](bool force) { return fetchFromPanel(api, force); }, clock, parent)
{ }

// The limit is inclusive: an answer exactly 300000 ms old is still reused.
bool SubscribeInfoNotifier::isFresh() const
{
    return m_value && m_lastFetchMs && m_clock.nowMs() - *m_lastFetchMs <= kFreshFor.count();
}

QCoro::Task<void> SubscribeInfoNotifier::request(quint64 generation, bool force)
{
    QPointer<SubscribeInfoNotifier> self(this);
    const SubscribeResponse answer = co_await m_fetch(force);
    // The notifier may be destroyed or its generation moved on during the await; self is tested
    // first, because reading the generation needs a living object.
    if (!self || generation != this->generation()) {
        co_return;
    }
    m_value = answer.data;
    m_lastFetchMs = m_clock.nowMs();
    emit changed();
}

void SubscribeInfoNotifier::clearSubscribeInfo()
{
    clearFetches();
    m_lastFetchMs.reset();
    const bool had = m_value.has_value();
    m_value.reset();
    if (had) {
        emit changed();
    }
}

}  // namespace veskar
