#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace veskar::service {

/// The users the Linux daemon answers: named users, and the members of named groups (by
/// their supplementary groups or their primary one), each given by name or number.
class AllowedUsers {
public:
    /// From the daemon's arguments "--allow-user=NAME|UID" and "--allow-group=NAME|GID", each
    /// of which may repeat; nothing and a message for an unknown name or any other argument.
    static std::optional<AllowedUsers> fromArguments(const std::vector<std::string>& arguments, std::string& error);

    AllowedUsers() = default;
    AllowedUsers(const AllowedUsers& other);

    /// Whether none was named.
    bool empty() const { return m_users.empty() && m_groups.empty(); }
    /// Gives the named users and groups (other than this program's own user) read and write
    /// access to the file, which this program owns, by its access list; false and a
    /// description of the error when the file system keeps none.
    bool grantAccess(const std::string& path, std::string& error) const;
    /// Whether the user, a uid as decimal text, may use the API. A group member's answer is
    /// kept, since the system's user database is slow to ask.
    bool allows(const std::string& uid) const;

private:
    bool inAllowedGroup(uid_t uid) const;

    std::set<uid_t> m_users;
    std::set<gid_t> m_groups;
    mutable std::mutex m_mutex;
    mutable std::map<uid_t, bool> m_known;
};

}  // namespace veskar::service
