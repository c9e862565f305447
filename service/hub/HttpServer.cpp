#include "service/hub/HttpServer.h"

#include "service/hub/RouteDispatcher.h"

#include <boost/asio/compose.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/socket_base.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <boost/asio/ip/address_v4.hpp>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace veskar::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using Protocol = HttpServer::Protocol;

// Counts the open sessions, in all and per user, and knows which of them wait for their
// client: idle between requests, or reading a request's header or body. Such a session holds
// its place only until someone needs it: a newcomer that finds its user's share or every place
// taken ends the oldest of them (of its own user, or of the user holding the most sessions) and
// takes its place. A session whose request is being answered is never ended for a newcomer, nor
// one just accepted that has not had its chance to send its request, nor, for a newcomer of its
// own process, one that came in less than the grace ago: a process that keeps more connections
// than its user's share turns its own sessions over at most once per grace each, instead of as
// fast as it reconnects, which would take the run time from everyone. Another process of the
// same user (the application beside such a process) ends them as before.
// Only when none waits does the server stop accepting, leaving a call here that the next
// session to end or to wait makes; callers wait in the listen backlog meanwhile.
struct SessionGate {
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

    std::mutex mutex;
    std::size_t open = 0;
    std::size_t cap = 1;
    std::size_t perPeerCap = 1;
    std::chrono::milliseconds grace{0};
    std::map<std::string, std::size_t> perPeer;
    std::function<void()> resume;
    std::map<const void*, Waiting> waiting;
    /// When each session of a known user came in.
    std::map<const void*, std::chrono::steady_clock::time_point> entered;
    /// A newcomer that found no session it may end, to be tried again once one of them has
    /// been heard from or has ended.
    struct Held {
        const void* newcomer = nullptr;
        std::string peer;
        std::uint32_t pid = 0;
        std::function<void()> retry;
    };
    /// At most `cap` are held.
    std::vector<Held> heldNewcomers;

    // Holds a newcomer to be tried again; false when as many are held as there are places. One
    // that could come in by now is tried again at once instead: what made way since its try
    // found it not yet held, and would else leave it waiting out the grace.
    bool hold(const void* newcomer, const std::string& peer, std::uint32_t pid, std::function<void()> retry)
    {
        {
            const std::lock_guard lock(mutex);
            if (heldNewcomers.size() >= cap) {
                return false;
            }
            const auto way = wayIn(peer, pid);
            if (way && *way == waiting.end()) {
                heldNewcomers.push_back(Held{newcomer, peer, pid, std::move(retry)});
                return true;
            }
        }
        retry();
        return true;
    }

    // Tries again the first held newcomer that could come in now; the others stay held. A
    // change makes way for one newcomer at most, and trying every held one on every change
    // would cost each a round through its strand and the gate for nothing while a crowd of
    // them waits out the grace. One that comes in tries the next.
    void wakeHeld()
    {
        std::function<void()> retry;
        {
            const std::lock_guard lock(mutex);
            retry = takeHeldThatFitsLocked();
        }
        if (retry) {
            retry();
        }
    }

    // Whether one more session fits, perhaps in the place of a waiting one; if not, `later`
    // runs once a session has ended or waits.
    bool roomOr(std::function<void()> later)
    {
        const std::lock_guard lock(mutex);
        if (!fullLocked()) {
            resume = nullptr;
            return true;
        }
        resume = std::move(later);
        return false;
    }

    bool full()
    {
        const std::lock_guard lock(mutex);
        return fullLocked();
    }

    // A held newcomer has come in or given up: it leaves its place among the held, and a
    // caller waiting in the backlog for want of one may be taken again.
    void heldNewcomerGone(const void* newcomer)
    {
        std::function<void()> call;
        {
            const std::lock_guard lock(mutex);
            heldNewcomers.erase(std::remove_if(heldNewcomers.begin(), heldNewcomers.end(),
                                    [&](const Held& held) { return held.newcomer == newcomer; }),
                heldNewcomers.end());
            call = std::exchange(resume, nullptr);
        }
        if (call) {
            call();
        }
    }

    // Whether a newcomer of the user would find neither a place, nor a session to end, nor
    // room to be held: it is then closed at once, before anything else is spent on it.
    bool turnsAway(const std::string& peer, std::uint32_t pid)
    {
        const std::lock_guard lock(mutex);
        if (heldNewcomers.size() < cap) {
            return false;
        }
        const auto way = wayIn(peer, pid);
        return way && *way == waiting.end();
    }

    // The session a newcomer of the user and process would end to come in: nothing when
    // there is a place for it without, the waiting sessions' end when it cannot come in (the
    // lock is held).
    std::optional<std::map<const void*, Waiting>::iterator> wayIn(const std::string& peer, std::uint32_t pid)
    {
        std::optional<std::string> makeWay;
        if (!peer.empty() && sessionsOf(peer) >= perPeerCap) {
            makeWay = peer;
        } else if (open >= cap) {
            makeWay = placeToTake(peer, pid);
        }
        if (!makeWay) {
            return std::nullopt;
        }
        return oldestWaiting(*makeWay, peer, pid);
    }

    // Counts a session of the user in, ending a waiting one when the user's share or every
    // place is taken; false when none can make way. Without a user check (an empty user) only
    // the total counts. The session counts as waiting for its client from here on, not from
    // when its own thread first gets to it: until then it holds its place no better than one
    // whose thread has started reading (a newcomer may take it once the grace has passed), and
    // the acceptor knows a place may be made.
    bool enter(const std::string& peer, std::uint32_t pid, const void* session, std::function<void()> endSession)
    {
        std::function<void()> end;
        std::function<void()> call;
        {
            const std::lock_guard lock(mutex);
            if (const auto way = wayIn(peer, pid)) {
                const auto oldest = *way;
                if (oldest == waiting.end()) {
                    return false;
                }
                end = std::move(oldest->second.end);
                waiting.erase(oldest);
            }
            if (!peer.empty()) {
                ++perPeer[peer];
                entered[session] = std::chrono::steady_clock::now();
            }
            ++open;
            waiting[session] = Waiting{peer, pid, std::chrono::steady_clock::now(), false, std::move(endSession)};
            call = std::exchange(resume, nullptr);
        }
        if (end) {
            end();
        }
        if (call) {
            call();
        }
        return true;
    }

    void leave(const std::string& peer, const void* session)
    {
        std::function<void()> call;
        {
            const std::lock_guard lock(mutex);
            --open;
            if (!peer.empty() && --perPeer[peer] == 0) {
                perPeer.erase(peer);
            }
            waiting.erase(session);
            entered.erase(session);
            call = std::exchange(resume, nullptr);
        }
        if (call) {
            call();
        }
        wakeHeld();
    }

    void startWaiting(const void* session, const std::string& peer, std::uint32_t pid, bool heard,
        std::function<void()> end)
    {
        std::function<void()> call;
        std::function<void()> retry;
        {
            const std::lock_guard lock(mutex);
            waiting[session] = Waiting{peer, pid, std::chrono::steady_clock::now(), heard, std::move(end)};
            call = std::exchange(resume, nullptr);
            // A session answered before may be ended at once: a newcomer held meanwhile need
            // not wait for its grace to pass.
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

    void heardFrom(const void* session)
    {
        std::function<void()> call;
        {
            const std::lock_guard lock(mutex);
            if (const auto found = waiting.find(session); found != waiting.end()) {
                found->second.heard = true;
            }
            call = std::exchange(resume, nullptr);
        }
        if (call) {
            call();
        }
        wakeHeld();
    }

    void stopWaiting(const void* session)
    {
        const std::lock_guard lock(mutex);
        waiting.erase(session);
    }

    void forget()
    {
        std::vector<Held> dropped;
        {
            const std::lock_guard lock(mutex);
            resume = nullptr;
            dropped.swap(heldNewcomers);
        }
    }

private:
    // Takes out of the held newcomers the first that could come in now and gives its retry;
    // none when no held one could (the lock is held).
    std::function<void()> takeHeldThatFitsLocked()
    {
        for (auto it = heldNewcomers.begin(); it != heldNewcomers.end(); ++it) {
            const auto way = wayIn(it->peer, it->pid);
            if (!way || *way != waiting.end()) {
                auto retry = std::move(it->retry);
                heldNewcomers.erase(it);
                return retry;
            }
        }
        return nullptr;
    }

    // How many sessions the user holds (the lock is held).
    std::size_t sessionsOf(const std::string& user) const
    {
        const auto found = perPeer.find(user);
        return found == perPeer.end() ? 0 : found->second;
    }

    // Whether no newcomer, of whatever user, could come in now: every place is taken, no
    // session may make way, and as many newcomers are held as there are places. Callers then
    // wait in the backlog instead of being taken only to be closed; each held newcomer comes
    // in or gives up by its grace's end, and the acceptor is called again then (the lock is
    // held).
    bool fullLocked() const
    {
        if (open < cap) {
            return false;
        }
        if (waiting.empty()) {
            return true;
        }
        if (heldNewcomers.size() < cap) {
            return false;
        }
        const auto graceStart = std::chrono::steady_clock::now() - grace;
        return std::none_of(waiting.begin(), waiting.end(),
            [&](const auto& entry) { return mayEnd(entry.second, graceStart); });
    }

    // Whether a newcomer may end the waiting session: its client has had its chance to send a
    // request, or the grace has passed (the lock is held).
    bool mayEnd(const Waiting& entry, std::chrono::steady_clock::time_point graceStart) const
    {
        return entry.heard || entry.since <= graceStart;
    }

    // Whether a is to be ended before b: a client heard from before one that has only been
    // silent, and of those the one that has waited longest (the lock is held).
    static bool endsBefore(const Waiting& a, const Waiting& b)
    {
        if (a.heard != b.heard) {
            return a.heard;
        }
        return a.since < b.since;
    }

    // Whether the session is of the newcomer's own process; never without caller checks.
    static bool sameProcess(const Waiting& entry, const std::string& peer, std::uint32_t pid)
    {
        return !peer.empty() && entry.peer == peer && entry.pid == pid;
    }

    // Whether a newcomer of the user's process may end the waiting session: besides mayEnd, a
    // session of the newcomer's own process came in at least the grace ago (the lock is held).
    bool mayEndFor(const std::string& peer, std::uint32_t pid, const void* session, const Waiting& entry,
        std::chrono::steady_clock::time_point graceStart) const
    {
        if (!mayEnd(entry, graceStart)) {
            return false;
        }
        if (!sameProcess(entry, peer, pid)) {
            return true;
        }
        const auto came = entered.find(session);
        return came == entered.end() || came->second <= graceStart;
    }

    // Whose session a newcomer of the user and process ends when every place is taken: the
    // user holding the most sessions, unless that would only hand the newcomer's user the lead
    // (it holds as many, or one fewer): two users that each keep more connections than there
    // are places would else end each other's sessions back and forth as fast as they
    // reconnect. Such a newcomer takes the place of one of its own user's waiting sessions, as
    // when its share is taken, and waits like it for one it may end; when its user has none
    // waiting, it takes the busiest user's as ever (the lock is held).
    std::string placeToTake(const std::string& peer, std::uint32_t pid)
    {
        std::string busiest = busiestWaitingPeer(peer, pid);
        if (peer.empty() || busiest.empty() || busiest == peer) {
            return busiest;
        }
        const bool ownWaits =
            std::any_of(waiting.begin(), waiting.end(), [&](const auto& entry) { return entry.second.peer == peer; });
        if (ownWaits && sessionsOf(peer) + 2 > sessionsOf(busiest)) {
            return peer;
        }
        return busiest;
    }

    // The user holding the most sessions among those with a session a newcomer of the given
    // user and process may end (the lock is held).
    std::string busiestWaitingPeer(const std::string& peer, std::uint32_t pid) const
    {
        const auto graceStart = std::chrono::steady_clock::now() - grace;
        std::string busiest;
        std::size_t most = 0;
        for (const auto& [session, entry] : waiting) {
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

    // The session of the user to end for a newcomer of the given user and process; none when
    // every one of them has just been accepted and has not had its chance to send its request
    // yet, or is of the newcomer's process and came in less than the grace ago. A flood that
    // reconnects as fast as its sessions end then ends its own sessions, never a caller that has
    // just come and sends its request at once (the lock is held).
    std::map<const void*, Waiting>::iterator oldestWaiting(const std::string& peer, const std::string& newcomer,
        std::uint32_t pid)
    {
        const auto graceStart = std::chrono::steady_clock::now() - grace;
        auto chosen = waiting.end();
        for (auto it = waiting.begin(); it != waiting.end(); ++it) {
            if (it->second.peer != peer || !mayEndFor(newcomer, pid, it->first, it->second, graceStart)) {
                continue;
            }
            if (chosen == waiting.end() || endsBefore(it->second, chosen->second)) {
                chosen = it;
            }
        }
        return chosen;
    }
};

namespace {

// Failures of accept that mean the system is out of descriptors or buffers: the pending
// caller stays in the backlog, so accepting again at once would fail again at full speed.
bool outOfResources(const beast::error_code& ec)
{
    return ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
        ec == boost::system::errc::too_many_files_open_in_system;
}

std::size_t effectiveSessionCap(std::size_t configured)
{
#ifndef _WIN32
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // The other half stays for the listener, the cores' pipes and the caller check.
        configured = std::min<std::size_t>(configured, static_cast<std::size_t>(limit.rlim_cur / 2));
    }
#endif
    return std::max<std::size_t>(configured, 1);
}

// The connection as the session reads and writes it. On Linux every read also takes the
// kernel's record of which process wrote the bytes (the socket passes credentials), since the
// process that connected is not necessarily the one that writes: a descriptor can be handed to
// another process.
class CallerStream {
public:
    using executor_type = Protocol::socket::executor_type;

    explicit CallerStream(Protocol::socket socket) : m_socket(std::move(socket)) { }

    executor_type get_executor() noexcept { return m_socket.get_executor(); }
    Protocol::socket& socket() { return m_socket; }

    template<typename Buffers, typename Token> auto async_write_some(const Buffers& buffers, Token&& token)
    {
        return m_socket.async_write_some(buffers, std::forward<Token>(token));
    }

#ifdef _WIN32
    template<typename Buffers, typename Token> auto async_read_some(const Buffers& buffers, Token&& token)
    {
        return m_socket.async_read_some(buffers, std::forward<Token>(token));
    }
#else
    /// From now on, bytes written by any other process (or user) are noted.
    void expectWriter(std::uint32_t pid, std::string user)
    {
        m_expectedPid = pid;
        m_expectedUser = std::move(user);
        m_expecting = true;
    }

    /// Whether any byte read so far came from another writer than the expected one.
    bool otherWriterSeen() const
    {
        return m_otherWriter;
    }

    template<typename Buffers, typename Token> auto async_read_some(const Buffers& buffers, Token&& token)
    {
        return asio::async_compose<Token, void(beast::error_code, std::size_t)>(ReadSome<Buffers>{*this, buffers},
            token, m_socket);
    }

private:
    // Waits until the socket has bytes (or an end), then takes them with their writer.
    template<typename Buffers> struct ReadSome {
        CallerStream& stream;
        Buffers buffers;
        bool waited = false;

        template<typename Self> void operator()(Self& self, beast::error_code ec = {})
        {
            if (!ec && waited) {
                const std::size_t n = stream.receive(buffers, ec);
                if (ec != asio::error::would_block) {
                    self.complete(ec, n);
                    return;
                }
                ec = {};
            }
            if (ec) {
                self.complete(ec, 0);
                return;
            }
            waited = true;
            stream.m_socket.async_wait(Protocol::socket::wait_read, std::move(self));
        }
    };

    template<typename Buffers> std::size_t receive(const Buffers& buffers, beast::error_code& ec)
    {
        std::array<iovec, 16> parts{};
        std::size_t count = 0;
        for (auto it = asio::buffer_sequence_begin(buffers); it != asio::buffer_sequence_end(buffers); ++it) {
            const asio::mutable_buffer part(*it);
            if (part.size() > 0 && count < parts.size()) {
                parts[count++] = iovec{part.data(), part.size()};
            }
        }
        if (count == 0) {
            return 0;
        }
        return receiveInto(parts.data(), count, ec);
    }

    std::size_t receiveInto(iovec* parts, std::size_t count, beast::error_code& ec);
    void noteWriter(const ucred* writer);

    bool m_expecting = false;
    std::uint32_t m_expectedPid = 0;
    std::string m_expectedUser;
    bool m_otherWriter = false;
#endif
    Protocol::socket m_socket;
};

#ifndef _WIN32

// The control-message sums of the socket headers, spelled out (the macros cast in the C way).
constexpr std::size_t controlAlign(std::size_t size)
{
    return (size + sizeof(std::size_t) - 1) & ~(sizeof(std::size_t) - 1);
}

std::size_t CallerStream::receiveInto(iovec* parts, std::size_t count, beast::error_code& ec)
{
    // Room for the writer's credentials and a few descriptors (which are closed unread; any
    // more the kernel drops itself).
    constexpr std::size_t kHeader = controlAlign(sizeof(cmsghdr));
    alignas(cmsghdr) std::array<char, kHeader + controlAlign(sizeof(ucred)) + kHeader + controlAlign(8 * sizeof(int))>
        control{};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = count;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    ssize_t n = 0;
    do {
        n = ::recvmsg(m_socket.native_handle(), &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        ec = errno == EAGAIN || errno == EWOULDBLOCK ? beast::error_code(asio::error::would_block)
                                                     : beast::error_code(errno, boost::system::system_category());
        return 0;
    }
    std::optional<ucred> writer;
    for (std::size_t at = 0; at + kHeader <= message.msg_controllen;) {
        cmsghdr header{};
        std::memcpy(&header, control.data() + at, sizeof header);
        if (header.cmsg_len < kHeader || at + header.cmsg_len > message.msg_controllen) {
            break;
        }
        const char* data = control.data() + at + kHeader;
        const std::size_t size = header.cmsg_len - kHeader;
        if (header.cmsg_level == SOL_SOCKET && header.cmsg_type == SCM_CREDENTIALS && size >= sizeof(ucred)) {
            writer.emplace();
            std::memcpy(&*writer, data, sizeof(ucred));
        } else if (header.cmsg_level == SOL_SOCKET && header.cmsg_type == SCM_RIGHTS) {
            for (std::size_t i = 0; i + sizeof(int) <= size; i += sizeof(int)) {
                int fd = -1;
                std::memcpy(&fd, data + i, sizeof fd);
                ::close(fd);
            }
        }
        at += controlAlign(header.cmsg_len);
    }
    if (n > 0) {
        noteWriter(writer ? &*writer : nullptr);
    } else {
        ec = asio::error::eof;
    }
    return static_cast<std::size_t>(n);
}

void CallerStream::noteWriter(const ucred* writer)
{
    if (m_expecting &&
        (!writer || static_cast<std::uint32_t>(writer->pid) != m_expectedPid ||
            std::to_string(writer->uid) != m_expectedUser)) {
        m_otherWriter = true;
    }
}

#endif

// What a session holds of a request not yet parsed at most: room for a whole header and a
// few reads of the body behind it.
constexpr std::size_t kReadBufferLimit = 2 * HttpServer::kHeaderLimit;
// Bytes asked of the socket at once while a header is read.
constexpr std::size_t kReadChunk = 4096;

class Session : public std::enable_shared_from_this<Session> {
public:
    // The session counts in the gate (under the caller's user) once it has entered it, and
    // counts out when it ends. Without caller checks there is no caller.
    Session(Protocol::socket socket, RouteDispatcher& routes, const HttpServer::Limits& limits,
        const HttpServer::FaultLog& faultLog, std::shared_ptr<SessionGate> gate, const HttpServer::CallerChecks& checks,
        std::optional<HttpServer::Caller> caller)
        : m_stream(std::move(socket)), m_deadline(m_stream.get_executor()), m_routes(routes), m_limits(limits),
          m_faultLog(faultLog), m_gate(std::move(gate)), m_checks(checks), m_caller(std::move(caller))
    {
#ifndef _WIN32
        if (m_caller) {
            m_stream.expectWriter(m_caller->pid, m_caller->user);
        }
#endif
    }

    ~Session()
    {
        if (m_entered) {
            m_gate->leave(gateKey(), this);
        }
    }

    // Counts the session in, waiting for its client from now on; false when there is no place
    // for it (nothing counted then).
    bool enterGate()
    {
        m_entered = m_gate->enter(gateKey(), gatePid(), this, endForNewcomer());
        return m_entered;
    }

    // Closes a session that never entered the gate.
    void closeUnentered()
    {
        close();
    }

    Protocol::socket::executor_type executor()
    {
        return m_stream.get_executor();
    }

    /// The user the session counts under in the gate (empty without caller checks).
    const std::string& gateKey() const
    {
        static const std::string none;
        return m_caller ? m_caller->user : none;
    }

    /// The process the session counts under in the gate (0 without caller checks).
    std::uint32_t gatePid() const
    {
        return m_caller ? m_caller->pid : 0;
    }

    // Begins on the session's own strand, where all its work runs.
    void start()
    {
        asio::dispatch(m_stream.get_executor(), [self = shared_from_this()] { self->readNext(); });
    }

private:
    // Whether the caller may still use the API; checked before every request.
    bool callerStillAllowed()
    {
        if (!m_caller) {
            return true;
        }
        if (m_checks.user && !m_checks.user(m_caller->user)) {
            return false;
        }
#ifdef _WIN32
        // The table's owner of the connection now.
        const std::optional<HttpServer::Caller> now = m_checks.lookup(m_stream.socket().native_handle());
        return now && *now == *m_caller;
#else
        // Every byte of the connection so far was written by the process that was checked.
        return !m_stream.otherWriterSeen();
#endif
    }

    // A deadline for what the session does next; when it passes, the connection is closed and
    // the pending read or write ends with an error.
    void expiresAfter(std::chrono::milliseconds duration)
    {
        const unsigned round = ++m_deadlineRound;
        m_deadline.expires_after(duration);
        m_deadline.async_wait([weak = weak_from_this(), round](beast::error_code ec) {
            const auto self = weak.lock();
            if (!ec && self && self->m_deadlineRound == round) {
                self->close();
            }
        });
    }

    void close()
    {
        beast::error_code ignored;
        m_stream.socket().close(ignored);
    }

    // What a newcomer calls to end the session while it waits for its client.
    std::function<void()> endForNewcomer()
    {
        return [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                // A request that has come in whole meanwhile is answered all the same.
                asio::post(self->m_stream.get_executor(), [self] {
                    if (self->m_waiting) {
                        self->close();
                    }
                });
            }
        };
    }

    void readNext()
    {
        m_parser.emplace();
        m_parser->body_limit(HttpServer::kBodyLimit);
        expiresAfter(m_limits.headerTimeout);
        m_waiting = true;
        m_heard = m_answered;
        // The first request is waited for since the gate let the session in (a newcomer may
        // have ended it since; it is not to count as waiting again).
        if (m_answered) {
            m_gate->startWaiting(this, gateKey(), gatePid(), m_heard, endForNewcomer());
        }
        m_headerBytes = 0;
        readHeader();
    }

    // The header is read piece by piece and its bytes counted here: the parser's own limit
    // applies to what one call hands it, so a header of many short fields, each complete when
    // it arrives, would never reach it.
    void readHeader()
    {
        if (m_buffer.size() > 0) {
            parseHeader();
            return;
        }
        receiveHeader();
    }

    void receiveHeader()
    {
        const std::size_t room = std::min<std::size_t>(kReadChunk, m_buffer.max_size() - m_buffer.size());
        if (room == 0) {
            refuseHeader();
            return;
        }
        m_stream.async_read_some(m_buffer.prepare(room),
            [self = shared_from_this()](beast::error_code ec, std::size_t received) {
                self->onHeaderBytes(ec, received);
            });
    }

    void onHeaderBytes(beast::error_code ec, std::size_t received)
    {
        m_buffer.commit(received);
        if (ec) {
            onHeader(ec);
            return;
        }
        parseHeader();
    }

    void parseHeader()
    {
        beast::error_code ec;
        const std::size_t used = m_parser->put(m_buffer.data(), ec);
        m_buffer.consume(used);
        m_headerBytes += used;
        const bool done = !ec && m_parser->is_header_done();
        // Until the header is done, every byte still waiting in the buffer belongs to it.
        const std::size_t pending = done ? 0 : m_buffer.size();
        if (ec == http::error::header_limit || m_headerBytes + pending > HttpServer::kHeaderLimit) {
            refuseHeader();
            return;
        }
        if (done) {
            onHeader({});
            return;
        }
        if (ec && ec != http::error::need_more) {
            onHeader(ec);
            return;
        }
        // A client whose header comes whole at once is no trickler.
        if (!m_heard) {
            m_heard = true;
            m_gate->heardFrom(this);
        }
        receiveHeader();
    }

    // Answers 431 and ends the connection; what the client still sends is dropped unread.
    void refuseHeader()
    {
        m_waiting = false;
        m_gate->stopWaiting(this);
        m_response = {};
        m_response.version(11);
        m_response.result(http::status::request_header_fields_too_large);
        m_response.set(http::field::content_type, RouteDispatcher::kTextPlain);
        m_response.keep_alive(false);
        m_response.body() = "Request header fields too large";
        m_response.prepare_payload();
        m_buffer.clear();
        m_buffer.shrink_to_fit();
        m_parser.reset();
        expiresAfter(m_limits.bodyTimeout);
        http::async_write(m_stream, m_response,
            [self = shared_from_this()](beast::error_code, std::size_t) { self->shutdown(); });
    }

    // The body may still be made to end for a newcomer: a client that trickles it holds its
    // place only until someone needs it, and for the body deadline at most.
    void onHeader(beast::error_code ec)
    {
        if (ec) {
            onRead(ec);
            return;
        }
        if (m_parser->is_done()) {
            onRead({});
            return;
        }
        // A client that has sent its whole header has had its chance; one that trickles the body
        // is ended for a newcomer before a caller that has just come.
        if (!m_heard) {
            m_heard = true;
            m_gate->heardFrom(this);
        }
        expiresAfter(m_limits.bodyTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
            [self = shared_from_this()](beast::error_code readError, std::size_t) { self->onRead(readError); });
    }

    void onRead(beast::error_code ec)
    {
        // An oversized body is answered (the routes decide how; the start line and the header
        // fields are in by then); the rest of it is never read, so the connection cannot carry
        // another request. Anything else (a deadline, a closed or broken connection) is not
        // answered: the session only winds down, and a newcomer may take its place at once
        // rather than find it taken until then.
        if (ec && ec != http::error::body_limit) {
            if (!m_heard) {
                m_heard = true;
                m_gate->heardFrom(this);
            }
            shutdown();
            return;
        }
        m_waiting = false;
        m_gate->stopWaiting(this);
        HttpRequest request;
        bool keepAlive = true;
        if (ec) {
            request.bodyError = "body larger than " + std::to_string(HttpServer::kBodyLimit) + " bytes";
            keepAlive = false;
        }
        const auto& message = m_parser->get();
        request.method = std::string(message.method_string());
        request.target = std::string(message.target());
        for (const auto& field : message) {
            request.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        if (!ec) {
            request.body = message.body();
        }
        // The connection may have passed to another process since it was accepted.
        if (!callerStillAllowed()) {
            close();
            return;
        }
        if (m_caller) {
            request.caller = RequestCaller{m_caller->user, m_caller->group};
        }
        const HttpResponse reply = answer(request, keepAlive);

        m_response = {};
        m_response.version(message.version());
        m_response.result(static_cast<unsigned>(reply.status));
        if (!reply.contentType.empty()) {
            m_response.set(http::field::content_type, reply.contentType);
        }
        m_response.keep_alive(keepAlive && message.keep_alive());
        m_response.body() = reply.body;
        m_response.prepare_payload();
        if (message.method() == http::verb::head) {
            m_response.body().clear();
        }
        expiresAfter(m_limits.bodyTimeout);
        http::async_write(m_stream, m_response, [self = shared_from_this()](beast::error_code writeError, std::size_t) {
            if (writeError || !self->m_response.keep_alive()) {
                self->shutdown();
                return;
            }
            self->m_answered = true;
            self->readNext();
        });
    }

    // The routes' reply. A request that fails inside is logged and answered 500, and ends its
    // connection only: the other sessions and the core go on.
    HttpResponse answer(const HttpRequest& request, bool& keepAlive)
    {
        std::string fault;
        try {
            return m_routes.handle(request);
        } catch (const std::exception& e) {
            fault = e.what();
        } catch (...) {
            fault = "unknown exception";
        }
        keepAlive = false;
        if (m_faultLog) {
            m_faultLog("Internal error answering a " + request.method + " request: " + fault);
        }
        return HttpResponse{500, RouteDispatcher::kTextPlain, "Internal Server Error"};
    }

    void shutdown()
    {
        beast::error_code ignored;
        m_stream.socket().shutdown(Protocol::socket::shutdown_send, ignored);
        expiresAfter(m_limits.bodyTimeout);
        drain();
    }

    // Unread request bytes would make the system reset the connection and the client could
    // lose the reply, so what the client still sends is read and dropped until it closes (or
    // the deadline passes).
    void drain()
    {
        m_stream.async_read_some(asio::buffer(m_discard),
            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) {
                    beast::error_code ignored;
                    self->m_stream.socket().close(ignored);
                    return;
                }
                self->drain();
            });
    }

    CallerStream m_stream;
    asio::steady_timer m_deadline;
    unsigned m_deadlineRound = 0;
    RouteDispatcher& m_routes;
    const HttpServer::Limits m_limits;
    const HttpServer::FaultLog m_faultLog;
    const std::shared_ptr<SessionGate> m_gate;
    const HttpServer::CallerChecks m_checks;
    const std::optional<HttpServer::Caller> m_caller;
    /// Whether the session counts in the gate.
    bool m_entered = false;
    /// Whether the session waits for its client (counted as such in the gate from the start).
    bool m_waiting = true;
    /// Whether the client has sent bytes of the request being read.
    bool m_heard = false;
    /// Whether a request of this session has been answered.
    bool m_answered = false;
    /// Header bytes the parser has taken for the request being read.
    std::size_t m_headerBytes = 0;
    beast::flat_buffer m_buffer{kReadBufferLimit};
    std::optional<http::request_parser<http::string_body>> m_parser;
    http::response<http::string_body> m_response;
    std::array<char, 4096> m_discard{};
};

}  // namespace

HttpServer::HttpServer(asio::io_context& io, RouteDispatcher& routes, CallerChecks callerChecks, Limits limits,
    FaultLog faultLog)
    : m_io(io), m_routes(routes), m_checks(std::move(callerChecks)), m_limits(limits), m_faultLog(std::move(faultLog)),
      m_gate(std::make_shared<SessionGate>()), m_acceptor(asio::make_strand(io)), m_backoff(m_acceptor.get_executor())
{ }

HttpServer::~HttpServer()
{
    // Sessions may end after the server; none may call back into it.
    m_gate->forget();
#ifndef _WIN32
    if (m_socketFolder >= 0) {
        ::close(m_socketFolder);
    }
#endif
}

#ifdef _WIN32

bool HttpServer::listen(std::uint16_t port, std::string& error)
{
    const Endpoint endpoint(asio::ip::address_v4::loopback(), port);
    beast::error_code ec;
    m_acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        m_acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        m_acceptor.listen(128, ec);
    }
    if (ec) {
        error = ec.message();
        beast::error_code ignored;
        m_acceptor.close(ignored);
        return false;
    }
    return true;
}

#else

namespace {

std::string systemError(int code)
{
    return beast::error_code(code, boost::system::system_category()).message();
}

// The socket file's folder and its name in it.
std::pair<std::string, std::string> splitSocketPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Opens the folder that is to hold the socket file, when this user and root alone can change
// it (or, sticky, it lets nobody else remove or replace this user's files); -1 and the reason
// otherwise. The folder itself must not be a symbolic link: another user could point it
// elsewhere. Everything after this goes through the descriptor, so a later change of what the
// path names cannot move the socket file.
int openSafeFolder(const std::string& folder, std::string& error)
{
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        const int code = errno;
        struct stat link { };
        if (::lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            error = "the folder " + folder + " is a symbolic link";
        } else {
            error = folder + ": " + systemError(code);
        }
        return -1;
    }
    struct stat info { };
    if (::fstat(descriptor, &info) != 0) {
        error = folder + ": " + systemError(errno);
        ::close(descriptor);
        return -1;
    }
    const bool ownerSafe = info.st_uid == ::geteuid() || info.st_uid == 0;
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (!S_ISDIR(info.st_mode) || !ownerSafe || (othersWrite && (info.st_mode & S_ISVTX) == 0)) {
        error = "the folder " + folder + " can be changed by other users";
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// The path that reaches the name in the folder open at the descriptor, whatever the folder's
// own path names by then.
std::string throughFolder(int folder, const std::string& name)
{
    return "/proc/self/fd/" + std::to_string(folder) + "/" + name;
}

sockaddr_un socketAddress(const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), std::min(path.size() + 1, sizeof address.sun_path));
    return address;
}

// Makes way for the socket file in the folder: nothing is at the name, or a socket file of this
// user that no server listens on any more (one that ended without removing it), which is
// removed. Anything else is left as it is.
bool clearStaleSocket(int folder, const std::string& name, std::string& error)
{
    struct stat file { };
    if (::fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return true;
        }
        error = systemError(errno);
        return false;
    }
    if (!S_ISSOCK(file.st_mode)) {
        error = "something other than a socket is there; it is left as it is";
        return false;
    }
    if (file.st_uid != ::geteuid()) {
        error = "a socket of another user is there; it is left as it is";
        return false;
    }
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        error = systemError(errno);
        return false;
    }
    const sockaddr_un address = socketAddress(throughFolder(folder, name));
    const bool refused =
        ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno == ECONNREFUSED;
    ::close(probe);
    if (!refused) {
        error = "another server listens there";
        return false;
    }
    if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
        error = systemError(errno);
        return false;
    }
    return true;
}

}  // namespace

bool HttpServer::listen(const std::string& path, std::string& error)
{
    const auto [folderPath, name] = splitSocketPath(path);
    if (path.empty() || path.size() >= sizeof(sockaddr_un::sun_path) || name.empty()) {
        error =
            "the socket path is empty or longer than " + std::to_string(sizeof(sockaddr_un::sun_path) - 1) + " bytes";
        return false;
    }
    const int folder = openSafeFolder(folderPath, error);
    if (folder < 0) {
        return false;
    }
    const std::string reach = throughFolder(folder, name);
    if (reach.size() >= sizeof(sockaddr_un::sun_path)) {
        error = "the socket file's name is longer than " +
            std::to_string(sizeof(sockaddr_un::sun_path) - 1 - (reach.size() - name.size())) + " bytes";
        ::close(folder);
        return false;
    }
    if (!clearStaleSocket(folder, name, error)) {
        ::close(folder);
        return false;
    }
    m_socketFolder = folder;
    m_socketName = name;
    beast::error_code ec;
    m_acceptor.open(Protocol(), ec);
    if (!ec) {
        // Every connection tells which process wrote each of its bytes (see CallerStream);
        // the accepted sockets take the option over.
        const int on = 1;
        if (::setsockopt(m_acceptor.native_handle(), SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
            ec.assign(errno, boost::system::system_category());
        }
    }
    if (!ec) {
        // The file is made readable and writable by this user alone from the start; other
        // users the service answers are given access afterwards, by name.
        const mode_t saved = ::umask(0177);
        m_acceptor.bind(Endpoint(reach), ec);
        ::umask(saved);
    }
    if (!ec) {
        struct stat file { };
        if (::fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0) {
            m_socketPath = path;
            m_socketDevice = file.st_dev;
            m_socketInode = file.st_ino;
        }
        m_acceptor.listen(128, ec);
    }
    if (ec) {
        error = ec.message();
        beast::error_code ignored;
        m_acceptor.close(ignored);
        removeSocketFile();
        return false;
    }
    return true;
}

std::string HttpServer::socketFileReach() const
{
    return m_socketFolder < 0 ? std::string() : throughFolder(m_socketFolder, m_socketName);
}

void HttpServer::removeSocketFile()
{
    if (m_socketFolder < 0) {
        return;
    }
    struct stat file { };
    if (!m_socketPath.empty() && ::fstatat(m_socketFolder, m_socketName.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
        file.st_dev == m_socketDevice && file.st_ino == m_socketInode) {
        ::unlinkat(m_socketFolder, m_socketName.c_str(), 0);
    }
    ::close(m_socketFolder);
    m_socketFolder = -1;
    m_socketName.clear();
    m_socketPath.clear();
}

#endif

HttpServer::Endpoint HttpServer::endpoint() const
{
#ifndef _WIN32
    // Bound through the folder's descriptor; callers reach it by its own path.
    if (!m_socketPath.empty()) {
        return Endpoint(m_socketPath);
    }
#endif
    beast::error_code ec;
    return m_acceptor.local_endpoint(ec);
}

void HttpServer::start()
{
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->cap = effectiveSessionCap(m_limits.maxSessions);
        m_gate->perPeerCap = std::max<std::size_t>(std::min(m_limits.maxSessionsPerPeer, m_gate->cap), 1);
        m_gate->grace = m_limits.newSessionGrace;
    }
    asio::post(m_acceptor.get_executor(), [this] { acceptWhenRoom(); });
}

void HttpServer::close()
{
    m_gate->forget();
    asio::post(m_acceptor.get_executor(), [this] {
        beast::error_code ignored;
        m_acceptor.close(ignored);
        m_backoff.cancel();
    });
}

std::size_t HttpServer::openSessions() const
{
    const std::lock_guard lock(m_gate->mutex);
    return m_gate->open;
}

// Runs on the acceptor's strand, like everything that touches the acceptor.
void HttpServer::acceptWhenRoom()
{
    if (!m_acceptor.is_open()) {
        return;
    }
    const bool room = m_gate->roomOr([this] { asio::post(m_acceptor.get_executor(), [this] { acceptWhenRoom(); }); });
    if (room) {
        accept();
    }
}

void HttpServer::accept()
{
    if (m_accepting) {
        return;
    }
    m_accepting = true;
#ifdef _WIN32
    m_acceptor.async_accept(asio::make_strand(m_io),
        [this](beast::error_code ec, Protocol::socket socket) { onAccept(ec, std::move(socket)); });
#else
    // Waits for a caller without taking it: by the time one comes, every session may be busy
    // answering, and the caller then waits in the backlog instead of being taken and closed.
    m_acceptor.async_wait(Protocol::acceptor::wait_read, [this](beast::error_code ec) { onCallerWaiting(ec); });
#endif
}

// A failed accept: a caller that went away is passed over, a system out of descriptors or
// buffers pauses accepting for a while.
void HttpServer::acceptFailed(beast::error_code ec)
{
    if (!outOfResources(ec)) {
        acceptWhenRoom();
        return;
    }
    if (!m_starved && m_faultLog) {
        m_faultLog("Accepting connections paused: " + ec.message());
    }
    m_starved = true;
    m_backoff.expires_after(m_limits.acceptBackoff);
    m_backoff.async_wait([this](beast::error_code waitError) {
        if (!waitError) {
            acceptWhenRoom();
        }
    });
}

#ifdef _WIN32

void HttpServer::onAccept(beast::error_code ec, Protocol::socket socket)
{
    m_accepting = false;
    if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) {
        return;
    }
    if (ec) {
        acceptFailed(ec);
        return;
    }
    m_starved = false;
    admitChecked(std::move(socket));
    takeWaitingCallers();
}

#else

void HttpServer::onCallerWaiting(beast::error_code ec)
{
    m_accepting = false;
    if (ec == asio::error::operation_aborted || !m_acceptor.is_open()) {
        return;
    }
    if (!ec && m_gate->full()) {
        acceptWhenRoom();
        return;
    }
    int next = -1;
    if (!ec) {
        next = ::accept4(m_acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (next < 0) {
            ec.assign(errno, boost::system::system_category());
        }
    }
    if (ec == asio::error::would_block || ec == asio::error::try_again) {
        acceptWhenRoom();
        return;
    }
    if (ec) {
        acceptFailed(ec);
        return;
    }
    m_starved = false;
    admitDescriptor(next);
    takeWaitingCallers();
}

#endif

void HttpServer::takeWaitingCallers()
{
    // Whoever else waits in the listen queue is taken at once, without a round through the
    // run time for each: a flood of refused callers then leaves the queue little time full.
    for (int taken = 0; taken < kAcceptBatch && !m_gate->full(); ++taken) {
#ifdef _WIN32
        Protocol::socket next(asio::make_strand(m_io));
        beast::error_code acceptError;
        m_acceptor.non_blocking(true, acceptError);
        if (!acceptError) {
            m_acceptor.accept(next, acceptError);
        }
        if (acceptError) {
            break;
        }
        admitChecked(std::move(next));
#else
        // Taken as a bare descriptor: a refused caller then costs the accept, the look at its
        // credentials and the close, and nothing of the run time.
        const int next = ::accept4(m_acceptor.native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (next < 0) {
            break;
        }
        admitDescriptor(next);
#endif
    }
    acceptWhenRoom();
}

#ifdef _WIN32
void HttpServer::admitChecked(Protocol::socket socket)
{
    std::optional<Caller> caller = allowedCaller(socket.native_handle());
    if (!caller) {
        // A refused caller keeps nothing: no session, no descriptor.
        beast::error_code ignored;
        socket.close(ignored);
        return;
    }
    admit(std::move(socket), std::move(*caller));
}
#else
void HttpServer::admitDescriptor(int descriptor)
{
    std::optional<Caller> caller = allowedCaller(descriptor);
    if (!caller) {
        ::close(descriptor);
        return;
    }
    Protocol::socket socket(asio::make_strand(m_io));
    beast::error_code ec;
    socket.assign(Protocol(), descriptor, ec);
    if (ec) {
        ::close(descriptor);
        return;
    }
    admit(std::move(socket), std::move(*caller));
}
#endif

namespace {

// A newcomer that found every session of its user (or every place) taken by callers that have
// just come and not yet had their chance to send a request, or by sessions of its own process
// that came in less than the grace ago. Rather than being closed, it waits until one of them may
// make way or has ended, and at most until the grace has passed, when each of them may be
// ended.
struct HeldNewcomer : std::enable_shared_from_this<HeldNewcomer> {
    HeldNewcomer(std::shared_ptr<Session> s, std::shared_ptr<SessionGate> g, std::chrono::milliseconds wait)
        : session(std::move(s)), timer(session->executor()), gate(std::move(g)), grace(wait)
    { }

    void start()
    {
        timer.expires_after(grace);
        timer.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) {
                self->tryEnter(true);
            }
        });
        holdOrClose(false);
    }

    // Runs on the session's strand.
    void tryEnter(bool last)
    {
        if (done) {
            return;
        }
        if (session->enterGate()) {
            done = true;
            timer.cancel();
            gate->heldNewcomerGone(this);
            gate->wakeHeld();
            session->start();
            return;
        }
        holdOrClose(last);
    }

    void holdOrClose(bool last)
    {
        const auto retry = [weak = weak_from_this()] {
            if (const auto self = weak.lock()) {
                asio::post(self->session->executor(), [self] { self->tryEnter(false); });
            }
        };
        if (last || !gate->hold(this, session->gateKey(), session->gatePid(), retry)) {
            done = true;
            timer.cancel();
            session->closeUnentered();
            gate->heldNewcomerGone(this);
        }
    }

    const std::shared_ptr<Session> session;
    asio::steady_timer timer;
    const std::shared_ptr<SessionGate> gate;
    const std::chrono::milliseconds grace;
    bool done = false;
};

}  // namespace

void HttpServer::admit(Protocol::socket socket, Caller caller)
{
    const std::optional<Caller> known = m_checks.lookup ? std::optional<Caller>(std::move(caller)) : std::nullopt;
    auto session =
        std::make_shared<Session>(std::move(socket), m_routes, m_limits, m_faultLog, m_gate, m_checks, known);
    if (session->enterGate()) {
        session->start();
        return;
    }
    auto held = std::make_shared<HeldNewcomer>(std::move(session), m_gate, m_limits.newSessionGrace);
    asio::dispatch(held->session->executor(), [held] { held->start(); });
}

// Runs where connections are accepted, before any session exists. The cheap checks come
// first: a caller of a user the API does not answer, or one that would only be closed for
// want of room, costs the look at its credentials and nothing more; the look at its program
// is made once, for a caller that is to be served.
std::optional<HttpServer::Caller> HttpServer::allowedCaller(NativeSocket socket) const
{
    if (!m_checks.lookup) {
        return Caller{};
    }
    std::optional<Caller> caller = m_checks.lookup(socket);
    if (!caller || (m_checks.user && !m_checks.user(caller->user)) || m_gate->turnsAway(caller->user, caller->pid) ||
        (m_checks.program && !m_checks.program(caller->pid))) {
        return std::nullopt;
    }
    return caller;
}

std::vector<std::thread> startWorkers(asio::io_context& io, unsigned count, HttpServer::FaultLog faultLog)
{
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < std::max(count, 1u); ++i) {
        workers.emplace_back([&io, faultLog] {
            // A fault that escapes one handler ends that handler only; this worker goes on
            // running the others.
            for (;;) {
                std::string fault;
                try {
                    io.run();
                    return;
                } catch (const std::exception& e) {
                    fault = e.what();
                } catch (...) {
                    fault = "unknown exception";
                }
                if (faultLog) {
                    faultLog("Internal error: " + fault);
                }
            }
        });
    }
    return workers;
}

unsigned defaultWorkerCount()
{
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace veskar::service
