#include "service/hub/PeerProcess.h"

#include "service/linux/ProcNetTcp.h"

#include <arpa/inet.h>
#include <cerrno>
#include <dirent.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace veskar::service {

namespace {

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, CloseDir>;

std::optional<std::string> readLink(const std::string& path)
{
    std::string target(4096, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) {
        return std::nullopt;
    }
    target.resize(static_cast<std::size_t>(n));
    return target;
}

// The table's row of the IPv4 connection 127.0.0.1:from -> 127.0.0.1:to that a process holds.
std::optional<ProcNetTcpRow> connectionRow(std::uint16_t from, std::uint16_t to)
{
    const std::string local = loopbackTableAddress(from);
    const std::string remote = loopbackTableAddress(to);
    for (ProcNetTcpRow& row : readProcNetTcp()) {
        if (row.local == local && row.remote == remote && row.inode != "0") {
            return std::move(row);
        }
    }
    return std::nullopt;
}

// The uid of the IPv4 connection 127.0.0.1:from -> 127.0.0.1:to, asked of the kernel for
// that one socket (the same figure /proc/net/tcp shows, without reading the whole table, which
// a flood of connections makes long).
struct DiagAnswer {
    /// Whether the kernel answered the question (else the table is read instead).
    bool answered = false;
    std::optional<std::string> uid;
};

DiagAnswer socketDiagUid(std::uint16_t from, std::uint16_t to)
{
    // One socket to the kernel per thread, kept: a flood of connections is checked one after
    // the other, and each check is one question and one answer on it.
    struct DiagSocket {
        int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
        ~DiagSocket()
        {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    };
    thread_local const DiagSocket diag;
    const int fd = diag.fd;
    if (fd < 0) {
        return {};
    }
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    // Numbered, so an answer left over from an earlier question is never taken for this one.
    thread_local std::uint32_t sequence = 0;
    message.header.nlmsg_seq = ++sequence;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    message.request.idiag_states = ~0U;
    message.request.id.idiag_sport = htons(from);
    message.request.id.idiag_dport = htons(to);
    message.request.id.idiag_src[0] = htonl(INADDR_LOOPBACK);
    message.request.id.idiag_dst[0] = htonl(INADDR_LOOPBACK);
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        return {};
    }
    // The netlink macros cast in the C way; the same sums spelled out.
    constexpr std::size_t kHeaderSize = (sizeof(nlmsghdr) + NLMSG_ALIGNTO - 1) & ~std::size_t(NLMSG_ALIGNTO - 1);
    alignas(nlmsghdr) char reply[4096];
    const auto* header = reinterpret_cast<const nlmsghdr*>(reply);
    ssize_t n = 0;
    do {
        n = ::recv(fd, reply, sizeof reply, 0);
    } while ((n < 0 && errno == EINTR) ||
        (n >= static_cast<ssize_t>(kHeaderSize) && header->nlmsg_seq != message.header.nlmsg_seq));
    if (n < static_cast<ssize_t>(kHeaderSize) || header->nlmsg_len < kHeaderSize ||
        header->nlmsg_len > static_cast<std::size_t>(n)) {
        return {};
    }
    const char* payload = reply + kHeaderSize;
    if (header->nlmsg_type == NLMSG_ERROR && header->nlmsg_len >= kHeaderSize + sizeof(nlmsgerr)) {
        // No such connection (any more): an answer. Any other error: the kernel cannot tell.
        const auto* failure = reinterpret_cast<const nlmsgerr*>(payload);
        return failure->error == -ENOENT ? DiagAnswer{true, std::nullopt} : DiagAnswer{};
    }
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < kHeaderSize + sizeof(inet_diag_msg)) {
        return {};
    }
    const auto* socketInfo = reinterpret_cast<const inet_diag_msg*>(payload);
    // A socket no process holds any more has no inode: nobody to answer.
    if (socketInfo->idiag_inode == 0) {
        return {true, std::nullopt};
    }
    return {true, std::to_string(socketInfo->idiag_uid)};
}

}  // namespace

std::optional<std::string> peerUser(std::uint16_t peerPort, std::uint16_t localPort)
{
    if (DiagAnswer answer = socketDiagUid(peerPort, localPort); answer.answered) {
        return answer.uid;
    }
    // Without the kernel's socket diagnostics: the table itself.
    const std::optional<ProcNetTcpRow> row = connectionRow(peerPort, localPort);
    return row ? std::optional(row->uid) : std::nullopt;
}

std::string ownUser()
{
    return std::to_string(::geteuid());
}

std::optional<std::string> peerExecutable(std::uint16_t peerPort, std::uint16_t localPort)
{
    const std::optional<ProcNetTcpRow> row = connectionRow(peerPort, localPort);
    if (!row) {
        return std::nullopt;
    }
    const std::string wanted = "socket:[" + row->inode + "]";
    // Every process holding the socket must be the same program, else nobody is trusted.
    std::optional<std::string> owner;
    DirHandle proc(::opendir("/proc"));
    if (!proc) {
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(proc.get())) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string fdFolder = "/proc/" + pid + "/fd";
        DirHandle fds(::opendir(fdFolder.c_str()));
        if (!fds) {
            continue;
        }
        bool holds = false;
        while (const dirent* fd = ::readdir(fds.get())) {
            if (fd->d_name[0] != '.' && readLink(fdFolder + "/" + fd->d_name) == wanted) {
                holds = true;
                break;
            }
        }
        if (!holds) {
            continue;
        }
        const std::optional<std::string> exe = readLink("/proc/" + pid + "/exe");
        if (!exe || (owner && *owner != *exe)) {
            return std::nullopt;
        }
        owner = exe;
    }
    return owner;
}

std::string ownExecutablePath()
{
    return readLink("/proc/self/exe").value_or(std::string());
}

}  // namespace veskar::service
