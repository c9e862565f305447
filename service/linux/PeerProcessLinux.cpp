#include "service/hub/PeerProcess.h"

#include "service/linux/ProcNetTcp.h"

#include <dirent.h>
#include <memory>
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

// The socket inode of the IPv4 connection 127.0.0.1:from -> 127.0.0.1:to.
std::optional<std::string> connectionInode(std::uint16_t from, std::uint16_t to)
{
    const std::string local = loopbackTableAddress(from);
    const std::string remote = loopbackTableAddress(to);
    for (const ProcNetTcpRow& row : readProcNetTcp()) {
        if (row.local == local && row.remote == remote && row.inode != "0") {
            return row.inode;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> peerExecutable(std::uint16_t peerPort, std::uint16_t localPort)
{
    const std::optional<std::string> inode = connectionInode(peerPort, localPort);
    if (!inode) {
        return std::nullopt;
    }
    const std::string wanted = "socket:[" + *inode + "]";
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
