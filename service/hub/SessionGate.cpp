#include "service/hub/SessionGate.h"

#include <algorithm>
#include <utility>

namespace veskar::service {

SessionGate::SessionGate(Clock clock) : m_clock(std::move(clock))
{ }

void SessionGate::configure(const Settings& settings)
{
    const std::lock_guard lock(m_mutex);
    m_settings = settings;
}

// Holds a newcomer to be tried again. One that could come in by now is tried again at once
// instead: what made way since its try found it not yet held, and would else leave it waiting
// out the grace.
bool SessionGate::hold(const void* newcomer, const std::string& peer, std::uint32_t pid, std::function<void()> retry)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_held.size() >= m_settings.cap) {
            return false;
        }
        const auto way = wayIn(peer, pid);
        if (way && *way == m_waiting.end()) {
            m_held.push_back(Held{newcomer, peer, pid, std::move(retry)});
            return true;
        }
    }
    retry();
    return true;
}

// A change makes way for one newcomer at most, and trying every held one on every change would
// cost each a round through its strand and the gate for nothing while a crowd of them waits out
// the grace. One that comes in tries the next.
void SessionGate::wakeHeld()
{
    std::function<void()> retry;
    {
        const std::lock_guard lock(m_mutex);
        retry = takeHeldThatFitsLocked();
    }
    if (retry) {
        retry();
    }
}

bool SessionGate::roomOr(std::function<void()> later)
{
    const std::lock_guard lock(m_mutex);
    if (!fullLocked()) {
        m_resume = nullptr;
        return true;
    }
    m_resume = std::move(later);
    return false;
}

bool SessionGate::full()
{
    const std::lock_guard lock(m_mutex);
    return fullLocked();
}

// It leaves its place among the held, and a caller waiting in the backlog for want of one may
// be taken again.
void SessionGate::heldNewcomerGone(const void* newcomer)
{
    std::function<void()> call;
    {
        const std::lock_guard lock(m_mutex);
        m_held.erase(
            std::remove_if(m_held.begin(), m_held.end(), [&](const Held& held) { return held.newcomer == newcomer; }),
            m_held.end());
        call = std::exchange(m_resume, nullptr);
    }
    if (call) {
        call();
    }
}

bool SessionGate::turnsAway(const std::string& peer, std::uint32_t pid)
{
    const std::lock_guard lock(m_mutex);
    if (m_held.size() < m_settings.cap) {
        return false;
    }
    const auto way = wayIn(peer, pid);
    return way && *way == m_waiting.end();
}

// The session a newcomer of the user and process would end to come in: nothing when there is a
// place for it without, the waiting sessions' end when it cannot come in.
std::optional<SessionGate::WaitingMap::iterator> SessionGate::wayIn(const std::string& peer, std::uint32_t pid)
{
    std::optional<std::string> makeWay;
    if (!peer.empty() && sessionsOf(peer) >= m_settings.perPeerCap) {
        makeWay = peer;
    } else if (m_open >= m_settings.cap) {
        makeWay = placeToTake(peer, pid);
    }
    if (!makeWay) {
        return std::nullopt;
    }
    return oldestWaiting(*makeWay, peer, pid);
}

bool SessionGate::enter(const std::string& peer, std::uint32_t pid, const void* session,
    std::function<void()> endSession)
{
    std::function<void()> end;
    std::function<void()> call;
    {
        const std::lock_guard lock(m_mutex);
        if (const auto way = wayIn(peer, pid)) {
            const auto oldest = *way;
            if (oldest == m_waiting.end()) {
                return false;
            }
            end = std::move(oldest->second.end);
            m_waiting.erase(oldest);
        }
        const auto now = m_clock();
        if (!peer.empty()) {
            ++m_perPeer[peer];
            m_entered[session] = now;
        }
        ++m_open;
        m_waiting[session] = Waiting{peer, pid, now, false, std::move(endSession)};
        call = std::exchange(m_resume, nullptr);
    }
    if (end) {
        end();
    }
    if (call) {
        call();
    }
    return true;
}

void SessionGate::leave(const std::string& peer, const void* session)
{
    std::function<void()> call;
    {
        const std::lock_guard lock(m_mutex);
        --m_open;
        if (!peer.empty() && --m_perPeer[peer] == 0) {
            m_perPeer.erase(peer);
        }
        m_waiting.erase(session);
        m_entered.erase(session);
        call = std::exchange(m_resume, nullptr);
    }
    if (call) {
        call();
    }
    wakeHeld();
}

void SessionGate::startWaiting(const void* session, const std::string& peer, std::uint32_t pid, bool heard,
    std::function<void()> end)
{
    std::function<void()> call;
    std::function<void()> retry;
    {
        const std::lock_guard lock(m_mutex);
        m_waiting[session] = Waiting{peer, pid, m_clock(), heard, std::move(end)};
        call = std::exchange(m_resume, nullptr);
        // A session answered before may be ended at once: a newcomer held meanwhile need not
        // wait for its grace to pass.
        if (heard) {
            retry = takeHeldThatFitsLocked();
        }
    }
    if (call) {
        call();
    }
    if (retry) {
        retry();
    }
}

void SessionGate::heardFrom(const void* session)
{
    std::function<void()> call;
    {
        const std::lock_guard lock(m_mutex);
        if (const auto found = m_waiting.find(session); found != m_waiting.end()) {
            found->second.heard = true;
        }
        call = std::exchange(m_resume, nullptr);
    }
    if (call) {
        call();
    }
    wakeHeld();
}

void SessionGate::stopWaiting(const void* session)
{
    const std::lock_guard lock(m_mutex);
    m_waiting.erase(session);
}

void SessionGate::forget()
{
    // The held newcomers' retries go with the lock released: each holds its newcomer.
    std::vector<Held> dropped;
    {
        const std::lock_guard lock(m_mutex);
        m_resume = nullptr;
        dropped.swap(m_held);
    }
}

std::size_t SessionGate::openSessions()
{
    const std::lock_guard lock(m_mutex);
    return m_open;
}

// Takes out of the held newcomers the first that could come in now and gives its retry; none
// when no held one could.
std::function<void()> SessionGate::takeHeldThatFitsLocked()
{
    for (auto it = m_held.begin(); it != m_held.end(); ++it) {
        const auto way = wayIn(it->peer, it->pid);
        if (!way || *way != m_waiting.end()) {
            auto retry = std::move(it->retry);
            m_held.erase(it);
            return retry;
        }
    }
    return nullptr;
}

std::size_t SessionGate::sessionsOf(const std::string& user) const
{
    const auto found = m_perPeer.find(user);
    return found == m_perPeer.end() ? 0 : found->second;
}

// No newcomer, of whatever user, could come in now: every place is taken, no session may make
// way, and as many newcomers are held as there are places. Callers then wait in the backlog
// instead of being taken only to be closed; each held newcomer comes in or gives up by its
// grace's end, and the acceptor is called again then.
bool SessionGate::fullLocked() const
{
    if (m_open < m_settings.cap) {
        return false;
    }
    if (m_waiting.empty()) {
        return true;
    }
    if (m_held.size() < m_settings.cap) {
        return false;
    }
    const auto graceStart = m_clock() - m_settings.grace;
    return std::none_of(m_waiting.begin(), m_waiting.end(),
        [&](const auto& entry) { return mayEnd(entry.second, graceStart); });
}

// A newcomer may end the waiting session when its client has had its chance to send a request,
// or the grace has passed.
bool SessionGate::mayEnd(const Waiting& entry, std::chrono::steady_clock::time_point graceStart) const
{
    return entry.heard || entry.since <= graceStart;
}

// A client heard from goes before one that has only been silent, and of those the one that has
// waited longest.
bool SessionGate::endsBefore(const Waiting& a, const Waiting& b)
{
    if (a.heard != b.heard) {
        return a.heard;
    }
    return a.since < b.since;
}

// Never without caller checks.
bool SessionGate::sameProcess(const Waiting& entry, const std::string& peer, std::uint32_t pid)
{
    return !peer.empty() && entry.peer == peer && entry.pid == pid;
}

// Besides mayEnd, a session of the newcomer's own process came in at least the grace ago.
bool SessionGate::mayEndFor(const std::string& peer, std::uint32_t pid, const void* session, const Waiting& entry,
    std::chrono::steady_clock::time_point graceStart) const
{
    if (!mayEnd(entry, graceStart)) {
        return false;
    }
    if (!sameProcess(entry, peer, pid)) {
        return true;
    }
    const auto came = m_entered.find(session);
    return came == m_entered.end() || came->second <= graceStart;
}

// Whose session a newcomer of the user and process ends when every place is taken: the user
// holding the most sessions, unless that would only hand the newcomer's user the lead (it holds
// as many, or one fewer): two users that each keep more connections than there are places would
// else end each other's sessions back and forth as fast as they reconnect. Such a newcomer takes
// the place of one of its own user's waiting sessions, as when its share is taken, and waits
// like it for one it may end; when its user has none waiting, it takes the busiest user's as
// ever.
std::string SessionGate::placeToTake(const std::string& peer, std::uint32_t pid)
{
    std::string busiest = busiestWaitingPeer(peer, pid);
    if (peer.empty() || busiest.empty() || busiest == peer) {
        return busiest;
    }
    const bool ownWaits =
        std::any_of(m_waiting.begin(), m_waiting.end(), [&](const auto& entry) { return entry.second.peer == peer; });
    if (ownWaits && sessionsOf(peer) + 2 > sessionsOf(busiest)) {
        return peer;
    }
    return busiest;
}

// The user holding the most sessions among those with a session a newcomer of the given user
// and process may end.
std::string SessionGate::busiestWaitingPeer(const std::string& peer, std::uint32_t pid) const
{
    const auto graceStart = m_clock() - m_settings.grace;
    std::string busiest;
    std::size_t most = 0;
    for (const auto& [session, entry] : m_waiting) {
        if (!mayEndFor(peer, pid, session, entry, graceStart)) {
            continue;
        }
        const std::size_t count = sessionsOf(entry.peer);
        if (busiest.empty() || count > most) {
            busiest = entry.peer;
            most = count;
        }
    }
    return busiest;
}

// The session of the user to end for a newcomer of the given user and process; none when every
// one of them has just been accepted and has not had its chance to send its request yet, or is
// of the newcomer's process and came in less than the grace ago. A flood that reconnects as
// fast as its sessions end then ends its own sessions, never a caller that has just come and
// sends its request at once.
SessionGate::WaitingMap::iterator SessionGate::oldestWaiting(const std::string& peer, const std::string& newcomer,
    std::uint32_t pid)
{
    const auto graceStart = m_clock() - m_settings.grace;
    auto chosen = m_waiting.end();
    for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
        if (it->second.peer != peer || !mayEndFor(newcomer, pid, it->first, it->second, graceStart)) {
            continue;
        }
        if (chosen == m_waiting.end() || endsBefore(it->second, chosen->second)) {
            chosen = it;
        }
    }
    return chosen;
}

}  // namespace veskar::service
