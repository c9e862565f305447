#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veskar::service {

/// One row of the system's IPv4 TCP table (/proc/net/tcp), its fields as the table writes
/// them: addresses as "0100007F:1F90", state as two hex digits ("0A" listening), queues as
/// "tx:rx" in hex (for a listening socket, rx is its backlog of connections not yet accepted).
struct ProcNetTcpRow {
    std::string local;
    std::string remote;
    std::string state;
    std::string queues;
    std::string uid;
    std::string inode;
};

/// The rows of the table; empty when it cannot be read.
std::vector<ProcNetTcpRow> readProcNetTcp();

/// 127.0.0.1 at the port as the table writes it.
std::string loopbackTableAddress(std::uint16_t port);

}  // namespace veskar::service
