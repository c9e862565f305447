// The fair baseline for the core round trip: a program of its own that connects to the port it
// is given, as the core does, and writes every line it reads straight back. Plain blocking
// sockets, no parsing: the least any peer in another process can cost.
//   proxycore_echo_peer <port>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        return 2;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(std::atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        return 1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::string pending;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return 0;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        // Whole lines only, in one write each.
        const auto end = pending.rfind('\n');
        if (end == std::string::npos) {
            continue;
        }
        for (std::size_t sent = 0; sent < end + 1;) {
            const ssize_t w = ::write(fd, pending.data() + sent, end + 1 - sent);
            if (w <= 0) {
                return 1;
            }
            sent += static_cast<std::size_t>(w);
        }
        pending.erase(0, end + 1);
    }
}
