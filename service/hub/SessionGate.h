#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace veskar::service {

/// Who may hold one of the helper's sessions, and who makes way for whom.
///
/// Counts the open sessions, in all and per user, and knows which of them wait for their
/// client: idle between requests, or reading a request's header or body. Such a session holds
/// its place only until someone needs it: a newcomer that finds its user's share or every place
/// taken ends the oldest of them (of its own user, or of the user holding the most sessions) and
/// takes its place. A session whose request is being answered is never ended for a newcomer, nor
/// one just accepted that has not had its chance to send its request, nor, for a newcomer of its
/// own process, one that came in less than the grace ago: a process that keeps more connections
/// than its user's share turns its own sessions over at most once per grace each, instead of as
/// fast as it reconnects, which would take the run time from everyone. Another process of the
/// same user (the application beside such a process) ends them as before.
///
/// A newcomer that finds no session it may end is held, as many as there are places, and tried
/// again once one may make way. Only when none waits and the held places are taken does the
/// acceptor stop, leaving a call here that the next session to end or to wait makes; callers wait
/// in the listen backlog meanwhile.
///
/// Sessions and held newcomers are known by an address of the caller's choosing. Without caller
/// checks the user is empty and only the total counts. Every member may be called from any
/// thread; the calls it is handed (a session's end, a retry, the acceptor's resume) are made
/// without its lock held.
class SessionGate {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    struct Settings {
        /// Sessions open at once at most.
        std::size_t cap = 1;
        /// Sessions one user may hold at once.
        std::size_t perPeerCap = 1;
        /// How long a session just accepted keeps its place against newcomers, and any session
        /// against newcomers of its own process.
        std::chrono::milliseconds grace{0};
    };

    explicit SessionGate(Clock clock = std::chrono::steady_clock::now);

    void configure(const Settings& settings);

    /// Counts a session of the user in, ending a waiting one when the user's share or every
    /// place is taken; false when none can make way (nothing counted then). The session counts
    /// as waiting for its client from here on, not from when its own thread first gets to it:
    /// until then it holds its place no better than one whose thread has started reading (a
    /// newcomer may take it once the grace has passed), and the acceptor knows a place may be
    /// made. `endSession` ends it for a newcomer.
    bool enter(const std::string& peer, std::uint32_t pid, const void* session, std::function<void()> endSession);
    /// Counts a session out.
    void leave(const std::string& peer, const void* session);
    /// The session waits for its client again, after an answer (`heard`: it may be ended at once).
    void startWaiting(const void* session, const std::string& peer, std::uint32_t pid, bool heard,
        std::function<void()> end);
    /// The client of a waiting session has had its chance to send its request.
    void heardFrom(const void* session);
    /// The session's request is being answered; it keeps its place until it waits again.
    void stopWaiting(const void* session);

    /// Holds a newcomer to be tried again; false when as many are held as there are places. One
    /// that could come in by now is tried again at once instead.
    bool hold(const void* newcomer, const std::string& peer, std::uint32_t pid, std::function<void()> retry);
    /// Tries again the first held newcomer that could come in now; the others stay held.
    void wakeHeld();
    /// A held newcomer has come in or given up.
    void heldNewcomerGone(const void* newcomer);
    /// Whether a newcomer of the user would find neither a place, nor a session to end, nor
    /// room to be held: it is then closed at once, before anything else is spent on it.
    bool turnsAway(const std::string& peer, std::uint32_t pid);

    /// Whether one more session fits, perhaps in the place of a waiting one; if not, `later`
    /// runs once a session has ended or waits.
    bool roomOr(std::function<void()> later);
    /// Whether no newcomer, of whatever user, could come in now.
    bool full();
    /// Drops the acceptor's call and the held newcomers: the server is going.
    void forget();

    /// Sessions open now.
    std::size_t openSessions();

private:
    struct Waiting {
        std::string peer;
        /// The process that connected (0 without caller checks).
        std::uint32_t pid = 0;
        std::chrono::steady_clock::time_point since;
        /// Whether the client has had its chance to send its request: it was answered before,
        /// or has sent part of a header, or a whole header whose body is still to come. A
        /// caller that has just connected and whose request has not been read yet is not
        /// ended before the grace has passed: else a flood that reconnects as fast as its
        /// sessions end would end it before its request is read.
        bool heard = false;
        /// Ends the session.
        std::function<void()> end;
    };
    using WaitingMap = std::map<const void*, Waiting>;

    /// A newcomer that found no session it may end, to be tried again once one of them has
    /// been heard from or has ended.
    struct Held {
        const void* newcomer = nullptr;
        std::string peer;
        std::uint32_t pid = 0;
        std::function<void()> retry;
    };

    // The lock is held in all of these.
    std::optional<WaitingMap::iterator> wayIn(const std::string& peer, std::uint32_t pid);
    std::function<void()> takeHeldThatFitsLocked();
    std::size_t sessionsOf(const std::string& user) const;
    bool fullLocked() const;
    bool mayEnd(const Waiting& entry, std::chrono::steady_clock::time_point graceStart) const;
    static bool endsBefore(const Waiting& a, const Waiting& b);
    static bool sameProcess(const Waiting& entry, const std::string& peer, std::uint32_t pid);
    bool mayEndFor(const std::string& peer, std::uint32_t pid, const void* session, const Waiting& entry,
        std::chrono::steady_clock::time_point graceStart) const;
    std::string placeToTake(const std::string& peer, std::uint32_t pid);
    std::string busiestWaitingPeer(const std::string& peer, std::uint32_t pid) const;
    WaitingMap::iterator oldestWaiting(const std::string& peer, const std::string& newcomer, std::uint32_t pid);

    const Clock m_clock;
    std::mutex m_mutex;
    Settings m_settings;
    std::size_t m_open = 0;
    std::map<std::string, std::size_t> m_perPeer;
    std::function<void()> m_resume;
    WaitingMap m_waiting;
    /// When each session of a known user came in.
    std::map<const void*, std::chrono::steady_clock::time_point> m_entered;
    /// At most `cap` are held.
    std::vector<Held> m_held;
};

}  // namespace veskar::service
