/*
 * Checks how command-line arguments become a set of allowed users, and that the access given to
 * them lands on the helper's own socket file. The first tests feed fromArguments and then ask
 * allows about user ids as text, or compare the error text. The last one starts a HelperService,
 * swaps its path between listen and grantAccess, and then looks at extended attributes, modes and
 * contents on disk. The expected results need a system where root is 0 and 65534 exists.
 */
#include "service/linux/AllowedUsers.h"

#include "service/hub/HelperService.h"

#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace veskar::service {
namespace {

struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> allowed;
    std::vector<std::string> refused;
};

TEST(AllowedUsers, NamedUsersAndGroupMembers)
{
    // root (0) is in the group root (0); nobody (65534) is in neither.
    const Case cases[] = {
        {{}, {}, {"0", "65534"}},
        {{"--allow-user=root"}, {"0"}, {"65534", "00x", "", "-1"}},
        {{"--allow-user=65534"}, {"65534"}, {"0"}},
        {{"--allow-user=65534", "--allow-user=0"}, {"65534", "0"}, {"1"}},
        {{"--allow-group=root"}, {"0"}, {"65534"}},
        {{"--allow-group=0"}, {"0"}, {"65534"}},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<AllowedUsers> users = AllowedUsers::fromArguments(c.arguments, error);
        ASSERT_TRUE(users.has_value()) << error;
        // Empty exactly when no argument was given, so a caller can tell that nobody was named.
        EXPECT_EQ(users->empty(), c.arguments.empty());
        for (const std::string& uid : c.allowed) {
            EXPECT_TRUE(users->allows(uid)) << uid;
            EXPECT_TRUE(users->allows(uid)) << uid << " (asked again)";
        }
        // Text that is not a plain number, such as 00x, an empty string or -1, is refused even
        // though root is allowed in that row.
        for (const std::string& uid : c.refused) {
            EXPECT_FALSE(users->allows(uid)) << uid;
        }
    }
}

TEST(AllowedUsers, AnUnknownNameOrArgumentIsAnError)
{
    const std::pair<std::string, std::string> cases[] = {
        {"--allow-user=no-such-user-here", "unknown user \"no-such-user-here\""},
        {"--allow-group=no-such-group-here", "unknown group \"no-such-group-here\""},
        {"--allow-user=", "unknown user \"\""},
        {"--port=1", "unknown argument \"--port=1\" (expected --allow-user=NAME, --allow-group=NAME or --socket=PATH)"},
    };
    for (const auto& [argument, message] : cases) {
        std::string error;
        EXPECT_FALSE(AllowedUsers::fromArguments({argument}, error).has_value()) << argument;
        EXPECT_EQ(error, message);
    }
}

TEST(AllowedUsers, APathSwappedAfterListeningRedirectsNeitherTheAccessGivenNorTheRemoval)
{
    // After the helper listens, what its path names is made to lead elsewhere: the access
    // given to the allowed users and the removal at the end go to the helper's own socket
    // file, and another file at the end of the path keeps its rights and stays.
    const test::SocketFolder place;
    const std::string serving = place.folder() + "/serving";
    const std::string moved = place.folder() + "/moved";
    const std::string victims = place.folder() + "/victims";
    const std::string victim = victims + "/helper.sock";
    const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    std::string error;
    const std::optional<AllowedUsers> allowed = AllowedUsers::fromArguments({"--allow-user=65534"}, error);
    ASSERT_TRUE(allowed.has_value()) << error;
    struct Swap {
        const char* name;
        // Swaps the path; gives where the helper's own socket file is now (empty when gone).
        std::function<std::string()> swap;
    };
    const Swap cases[] = {
        {"the folder replaced by a link to another",
            [&] {
                // The socket file moves along with its folder, so it still exists, under a new
                // path, while the old path now leads to the other file.
                EXPECT_EQ(::rename(serving.c_str(), moved.c_str()), 0);
                EXPECT_EQ(::symlink(victims.c_str(), serving.c_str()), 0);
                return moved + "/helper.sock";
            }},
        {"the socket file replaced by a link to another file",
            [&] {
                EXPECT_EQ(::unlink((serving + "/helper.sock").c_str()), 0);
                EXPECT_EQ(::symlink(victim.c_str(), (serving + "/helper.sock").c_str()), 0);
                return std::string();
            }},
    };
    for (const Swap& c : cases) {
        ASSERT_EQ(::mkdir(serving.c_str(), 0700), 0) << c.name;
        ASSERT_EQ(::mkdir(victims.c_str(), 0700), 0) << c.name;
        std::ofstream(victim) << "keep";
        // Set explicitly, as the mode of a new file depends on the umask, and the check for 0600
        // below needs a known start.
        ASSERT_EQ(::chmod(victim.c_str(), 0600), 0) << c.name;
        {
            HelperSettings settings{"", true, "service_tests", true};
            settings.socketPath = serving + "/helper.sock";
            HelperService service(HelperConfig::fromTexts("", "", ""), settings, *launcher, test::ownFolder());
            std::string failure;
            ASSERT_TRUE(service.listen(failure)) << c.name << ": " << failure;
            const std::string own = c.swap();
            // Judged only when the socket file still exists; in the second case there is nothing
            // left to give access to.
            const bool given = allowed->grantAccess(service.socketFileReach(), failure);
            if (!own.empty()) {
                EXPECT_TRUE(given) << c.name << ": " << failure;
                if (given) {
                    // With size 0 the call returns the attribute's length, and the l form reads
                    // the name itself without following a link.
                    EXPECT_GT(::lgetxattr(own.c_str(), "system.posix_acl_access", nullptr, 0), 0) << c.name;
                }
            }
            service.stop();
            struct stat file { };
            if (!own.empty()) {
                EXPECT_NE(::lstat(own.c_str(), &file), 0) << c.name << ": the helper's own socket file is removed";
            }
        }
        struct stat file { };
        ASSERT_EQ(::stat(victim.c_str(), &file), 0) << c.name;
        EXPECT_EQ(file.st_mode & 07777, 0600u) << c.name;
        // ENODATA says the file has no access list, where another error would only say it could
        // not be read.
        errno = 0;
        EXPECT_LT(::lgetxattr(victim.c_str(), "system.posix_acl_access", nullptr, 0), 0) << c.name;
        EXPECT_EQ(errno, ENODATA) << c.name;
        EXPECT_EQ(std::ifstream(victim).get(), 'k') << c.name;
        ::unlink((serving + "/helper.sock").c_str());
        ::unlink(serving.c_str());
        ::rmdir(serving.c_str());
        ::rmdir(moved.c_str());
        ::unlink(victim.c_str());
        // The path may be a link or a folder, so the removals before this ignore failures; this
        // one must succeed, since it shows nothing was added to the folder and the next round
        // makes it anew.
        ASSERT_EQ(::rmdir(victims.c_str()), 0) << c.name;
    }
}

}  // namespace
}  // namespace veskar::service
