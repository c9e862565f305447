#include "service/hub/SocketFile.h"

#include <boost/system/error_code.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace veskar::service {

namespace {

std::string systemError(int code)
{
    return boost::system::error_code(code, boost::system::system_category()).message();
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

// The folder's path from the root: a relative one is taken from the working folder, whose own
// path the system gives without links.
std::string fromRoot(const std::string& folder)
{
    if (!folder.empty() && folder.front() == '/') {
        return folder;
    }
    char* working = ::getcwd(nullptr, 0);
    if (!working) {
        return folder;
    }
    std::string full = working;
    std::free(working);
    return full + (full.back() == '/' ? "" : "/") + folder;
}

std::vector<std::string> partsOf(const std::string& path)
{
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, slash - at);
        if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    return parts;
}

// Whether this user and root alone can change the folder at the descriptor, or, sticky, it
// lets nobody else remove or replace this user's files; the reason otherwise.
bool safeFolder(int descriptor, const std::string& shown, std::string& error)
{
    struct stat info { };
    if (::fstat(descriptor, &info) != 0) {
        error = shown + ": " + systemError(errno);
        return false;
    }
    const bool ownerSafe = info.st_uid == ::geteuid() || info.st_uid == 0;
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    if (!S_ISDIR(info.st_mode) || !ownerSafe || (othersWrite && (info.st_mode & S_ISVTX) == 0)) {
        error = "the folder " + shown + " can be changed by other users";
        return false;
    }
    return true;
}

// Opens the folder that is to hold the socket file, when it and every folder on the way to it
// are safe and none is a symbolic link; -1 and the reason otherwise. Each folder is opened
// through the one before it and checked before the next is looked at, so a change of what the
// path names while it is walked cannot take the walk elsewhere. Everything after this goes
// through the descriptor, so a later change of what the path names cannot move the socket file.
int openSafeFolder(const std::string& folder, std::string& error)
{
    const std::vector<std::string> parts = partsOf(fromRoot(folder));
    // The folders on the way need only be passed through; the last one is read.
    const auto flagsFor = [&](std::size_t depth) {
        return (depth == parts.size() ? O_RDONLY : O_PATH) | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    };
    int current = ::open("/", flagsFor(0));
    if (current < 0) {
        error = "/: " + systemError(errno);
        return -1;
    }
    std::string shown;
    for (std::size_t i = 0;; ++i) {
        if (!safeFolder(current, shown.empty() ? "/" : shown, error)) {
            ::close(current);
            return -1;
        }
        if (i == parts.size()) {
            return current;
        }
        shown += "/" + parts[i];
        const int next = ::openat(current, parts[i].c_str(), flagsFor(i + 1));
        const int code = errno;
        struct stat link { };
        const bool isLink =
            next < 0 && ::fstatat(current, parts[i].c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode);
        ::close(current);
        if (next < 0) {
            error = isLink ? "the folder " + shown + " is a symbolic link" : shown + ": " + systemError(code);
            return -1;
        }
        current = next;
    }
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

SocketFile::~SocketFile()
{
    if (m_folder >= 0) {
        ::close(m_folder);
    }
}

bool SocketFile::prepare(const std::string& path, std::string& error)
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
    const std::string reached = throughFolder(folder, name);
    if (reached.size() >= sizeof(sockaddr_un::sun_path)) {
        error = "the socket file's name is longer than " +
            std::to_string(sizeof(sockaddr_un::sun_path) - 1 - (reached.size() - name.size())) + " bytes";
        ::close(folder);
        return false;
    }
    if (!clearStaleSocket(folder, name, error)) {
        ::close(folder);
        return false;
    }
    m_folder = folder;
    m_name = name;
    m_path = path;
    return true;
}

void SocketFile::noteMade()
{
    struct stat file { };
    if (m_folder >= 0 && ::fstatat(m_folder, m_name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0) {
        m_madePath = m_path;
        m_device = file.st_dev;
        m_inode = file.st_ino;
    }
}

void SocketFile::removeFile()
{
    if (m_folder < 0) {
        return;
    }
    struct stat file { };
    if (!m_madePath.empty() && ::fstatat(m_folder, m_name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0 &&
        file.st_dev == m_device && file.st_ino == m_inode) {
        ::unlinkat(m_folder, m_name.c_str(), 0);
    }
    ::close(m_folder);
    m_folder = -1;
    m_name.clear();
    m_path.clear();
    m_madePath.clear();
}

std::string SocketFile::reach() const
{
    return m_folder < 0 ? std::string() : throughFolder(m_folder, m_name);
}

}  // namespace veskar::service
