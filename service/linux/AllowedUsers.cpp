#include "service/linux/AllowedUsers.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace veskar::service {

namespace {

std::optional<unsigned long> number(const std::string& text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return std::stoul(text);
}

std::vector<char> lookupBuffer()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return std::vector<char>(size > 0 ? static_cast<std::size_t>(size) : 16384);
}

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
            error = "unknown argument \"" + argument + "\" (expected --allow-user=NAME or --allow-group=NAME)";
            return std::nullopt;
        }
    }
    return allowed;
}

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
    while (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
    }
    groups.resize(static_cast<std::size_t>(count));
    for (const gid_t gid : groups) {
        if (m_groups.count(gid) != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace veskar::service
