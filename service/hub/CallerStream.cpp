/*
 * Reads from the caller's socket with recvmsg, so that the bytes arrive together with the
 * credentials the kernel attached to them. The read operation in the header waits for the socket,
 * gathers the buffers and calls in here; would_block sends it back to waiting. Each successful
 * read that brings bytes passes its writer on for comparison, and one mismatch marks the stream
 * for good.
 */
#include "service/hub/CallerStream.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace veskar::service {

namespace asio = boost::asio;
namespace beast = boost::beast;

namespace {

// The control-message sums of the socket headers, spelled out (the macros cast in the C way).
constexpr std::size_t controlAlign(std::size_t size)
{
    // Rounds up to a multiple of the size of size_t: with 8 bytes, 12 becomes 19 with its low
    // three bits cleared, 16, while 16 stays 16.
    return (size + sizeof(std::size_t) - 1) & ~(sizeof(std::size_t) - 1);
}

}  // namespace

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
        // A length below the header's would make the size subtraction wrap, and a length of zero
        // would keep the loop in place, so the walk ends here.
        if (header.cmsg_len < kHeader || at + header.cmsg_len > message.msg_controllen) {
            break;
        }
        const char* data = control.data() + at + kHeader;
        const std::size_t size = header.cmsg_len - kHeader;
        if (header.cmsg_level == SOL_SOCKET && header.cmsg_type == SCM_CREDENTIALS && size >= sizeof(ucred)) {
            writer.emplace();
            std::memcpy(&*writer, data, sizeof(ucred));
        } else if (header.cmsg_level == SOL_SOCKET && header.cmsg_type == SCM_RIGHTS) {
            // The kernel has already installed these descriptors in this process, so each one left
            // open would leak.
            for (std::size_t i = 0; i + sizeof(int) <= size; i += sizeof(int)) {
                int fd = -1;
                std::memcpy(&fd, data + i, sizeof fd);
                ::close(fd);
            }
        }
        at += controlAlign(header.cmsg_len);
    }
    // The header's receive never passes an empty buffer list, so zero bytes mean the end of the
    // stream, which has no writer to judge.
    if (n > 0) {
        noteWriter(writer ? &*writer : nullptr);
    } else {
        ec = asio::error::eof;
    }
    return static_cast<std::size_t>(n);
}

void CallerStream::noteWriter(const ucred* writer)
{
    // Missing credentials count as another writer, and so does the expected process under a
    // different user.
    if (m_expecting &&
        (!writer || static_cast<std::uint32_t>(writer->pid) != m_expectedPid ||
            std::to_string(writer->uid) != m_expectedUser)) {
        m_otherWriter = true;
    }
}

}  // namespace veskar::service
