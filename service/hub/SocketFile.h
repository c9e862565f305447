#pragma once

#include <cstdint>
#include <string>

namespace veskar::service {

/// The place of the helper's Unix socket file, made safe before the file is made: every folder
/// on the way to it belongs to root or to this program's user and no other user may change it
/// (a sticky folder, which lets nobody else remove or replace this user's files, counts as
/// such), and none is a symbolic link. Another user could otherwise point the path elsewhere,
/// and callers that reach the socket by its path would talk to whatever is there. The folder
/// that holds the file is kept open, and everything after the checks goes through it.
class SocketFile {
public:
    SocketFile() = default;
    /// Lets the folder go; the file stays (removeFile() takes it away).
    ~SocketFile();
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;

    /// Checks the path and opens its folder; a socket file of this user that nobody listens on
    /// any more is removed, anything else at the path left as it is. False and a description of
    /// the reason otherwise (the folder is let go then).
    bool prepare(const std::string& path, std::string& error);
    /// Notes the socket file just made at the path, so that removeFile() takes away this one
    /// only.
    void noteMade();
    /// Removes the socket file, when it is still the one made here, and lets the folder go.
    void removeFile();

    /// A path to the socket file through the folder held open: it names this file even when
    /// the folder's own path has been made to name another since. Empty before prepare().
    std::string reach() const;
    /// The path the socket file was made at; empty until noteMade().
    const std::string& madePath() const { return m_madePath; }

private:
    /// The folder holding the socket file, open from before the file was made; the file's name
    /// in it; the path asked for.
    int m_folder = -1;
    std::string m_name;
    std::string m_path;
    /// The socket file made here: its path, device and inode.
    std::string m_madePath;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

}  // namespace veskar::service
