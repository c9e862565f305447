/*
 * Turns the daemon's arguments into sets of user and group ids, then applies those sets in two
 * ways. One writes them into a file's access list, so that the kernel lets these users open it;
 * the other answers whether a given uid is allowed. Named users are matched directly, while group
 * membership is looked up in the system's databases and remembered under a mutex.
 */
#include "service/linux/AllowedUsers.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace veskar::service {

namespace {

// Takes one to ten decimal digits; the check comes first because stoul would also accept leading
// spaces, a sign or trailing text.
std::optional<unsigned long> number(const std::string& text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoul(text);
}

std::vector<char> lookupBuffer()
{
    // sysconf gives -1 when the system states no size, hence the fallback.
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(size > 0 ? static_cast<std::size_t>(size) : 16384);
}

// Text made of digits is taken as a uid without asking the user database, so it need not belong to
// an existing account. Other text must be a known name.
std::optional<uid_t> userId(const std::string& text)
{
    if (const auto id = number(text)) {
        return static_cast<uid_t>(*id);
    }
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer = lookupBuffer();
    if (::getpwnam_r(text.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return std::nullopt;
    }
    return found->pw_uid;
}

std::optional<gid_t> groupId(const std::string& text)
{
    if (const auto id = number(text)) {
        return static_cast<gid_t>(*id);
    }
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(65536);
    if (::getgrnam_r(text.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return std::nullopt;
    }
    return found->gr_gid;
}

}  // namespace

std::optional<AllowedUsers> AllowedUsers::fromArguments(const std::vector<std::string>& arguments, std::string& error)
{
    static const std::string kUser = "--allow-user=";
    static const std::string kGroup = "--allow-group=";
    AllowedUsers allowed;
    for (const std::string& argument : arguments) {
        if (argument.rfind(kUser, 0) == 0) {
            const std::string name = argument.substr(kUser.size());
            const std::optional<uid_t> uid = userId(name);
            if (!uid) {
                error = "unknown user \"" + name + "\"";
                return std::nullopt;
            }
            allowed.m_users.insert(*uid);
        } else if (argument.rfind(kGroup, 0) == 0) {
            const std::string name = argument.substr(kGroup.size());
            const std::optional<gid_t> gid = groupId(name);
            if (!gid) {
                error = "unknown group \"" + name + "\"";
                return std::nullopt;
            }
            allowed.m_groups.insert(*gid);
        } else {
            // "--socket=PATH" ends up here too, so the caller has to take it out of the list
            // first.
            error = "unknown argument \"" + argument +
                "\" (expected --allow-user=NAME, --allow-group=NAME or --socket=PATH)";
            return std::nullopt;
        }
    }
    return allowed;
}

// A mutex cannot be copied, so the copy takes only the two sets and starts with its own lock and
// no remembered answers.
AllowedUsers::AllowedUsers(const AllowedUsers& other) : m_users(other.m_users), m_groups(other.m_groups)
{ }

bool AllowedUsers::allows(const std::string& uidText) const
{
    const std::optional<unsigned long> id = number(uidText);
    if (!id) {
        return false;
    }
    const auto uid = static_cast<uid_t>(*id);
    if (m_users.count(uid) != 0) {
        return true;
    }
    if (m_groups.empty()) {
        return false;
    }
    {
        // The lock is released during the slow lookup, so other callers are not held up by it. Two
        // threads may then look up the same uid at once; each stores its own result. Answers of
        // both kinds, true and false, stay for the life of the object.
        const std::lock_guard lock(m_mutex);
        if (const auto known = m_known.find(uid); known != m_known.end()) {
            return known->second;
        }
    }
    const bool member = inAllowedGroup(uid);
    const std::lock_guard lock(m_mutex);
    m_known[uid] = member;
    return member;
}

bool AllowedUsers::inAllowedGroup(uid_t uid) const
{
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer = lookupBuffer();
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return false;
    }
    int count = 64;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    // When the array is too small, getgrouplist returns -1 and sets count to the size needed: with
    // 70 groups the first call fails at 64 and the second fits.
    while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
    }
    // Trims the unused slots; their zeros would otherwise be compared as group id 0.
    groups.resize(static_cast<std::size_t>(count));
    for (const gid_t gid : groups) {
        if (m_groups.count(gid) != 0) {
            return true;
        }
    }
    return false;
}

namespace {

// The kernel's form of a POSIX access list (system.posix_acl_access): a version, then entries
// of tag, permissions and id, little-endian, sorted by tag and id.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::uint16_t kAclUserObject = 0x01;
constexpr std::uint16_t kAclUser = 0x02;
constexpr std::uint16_t kAclGroupObject = 0x04;
constexpr std::uint16_t kAclGroup = 0x08;
constexpr std::uint16_t kAclMask = 0x10;
constexpr std::uint16_t kAclOther = 0x20;
constexpr std::uint16_t kReadWrite = 4 | 2;
constexpr std::uint32_t kNoId = 0xFFFFFFFF;

void appendLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
}

// Each entry takes 8 bytes, so a list with one named user and one named group has 4 + 6 * 8 = 52.
void appendEntry(std::vector<unsigned char>& out, std::uint16_t tag, std::uint16_t permissions, std::uint32_t id)
{
    appendLittleEndian(out, tag, 2);
    appendLittleEndian(out, permissions, 2);
    appendLittleEndian(out, id, 4);
}

}  // namespace

bool AllowedUsers::grantAccess(const std::string& path, std::string& error) const
{
    const uid_t own = ::geteuid();
    std::set<uid_t> users = m_users;
    // The owner entry already covers this program's own user. If nobody else is left, the file's
    // permissions stay as they are.
    users.erase(own);
    if (users.empty() && m_groups.empty()) {
        return true;
    }
    std::vector<unsigned char> list;
    appendLittleEndian(list, kAclVersion, 4);
    appendEntry(list, kAclUserObject, kReadWrite, kNoId);
    // A set iterates in ascending order, which gives the sorting by id that the format asks for;
    // the tags are appended in ascending order too.
    for (const uid_t uid : users) {
        appendEntry(list, kAclUser, kReadWrite, uid);
    }
    // The file's own group (this program's) gets nothing: only the named ones do.
    appendEntry(list, kAclGroupObject, 0, kNoId);
    for (const gid_t gid : m_groups) {
        appendEntry(list, kAclGroup, kReadWrite, gid);
    }
    // The mask caps what named users and all group entries get, so it must allow both reading and
    // writing for their entries to take effect.
    appendEntry(list, kAclMask, kReadWrite, kNoId);
    appendEntry(list, kAclOther, 0, kNoId);
    // This variant acts on a symbolic link itself, not on its target; flags of 0 create the
    // attribute or replace an existing one.
    if (::lsetxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0) {
        error = "cannot give the allowed users access to " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace veskar::service
