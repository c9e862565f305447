/*
 * Reads the kernel's IPv4 TCP table into rows of unparsed text, and writes a loopback address in
 * the table's own notation so that the two can be compared as strings.
 */
#include "service/linux/ProcNetTcp.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace veskar::service {

std::vector<ProcNetTcpRow> readProcNetTcp()
{
    std::vector<ProcNetTcpRow> rows;
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // The first line holds the column titles.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        ProcNetTcpRow row;
        std::string slot, timer, retransmits, timeout;
        if (fields >> slot >> row.local >> row.remote >> row.state >> row.queues >> timer >> retransmits >> row.uid >>
            timeout >> row.inode) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

std::string loopbackTableAddress(std::uint16_t port)
{
    char address[32];
    // The address bytes appear reversed, as a little-endian machine prints them: port 8080 gives
    // "0100007F:1F90".
    std::snprintf(address, sizeof address, "0100007F:%04X", port);
    return address;
}

}  // namespace veskar::service
