/*
 * Opens a private copy of the test core through the launcher and then tries to write, delete and
 * rename it by ordinary Windows calls, which must all fail while the image is held.
 */
#include "service/hub/CoreLauncher.h"

#include "ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace veskar::service {
namespace {

using namespace veskar::service::test;

// Between the digest check and the start, nobody may change, rename or delete the file.
TEST(WinCoreLauncher, AnOpenedCoreCannotBeChangedOrReplaced)
{
    const std::string copy = inOwnFolder("locked-core-copy.exe");
    ASSERT_TRUE(CopyFileA(testCorePath().c_str(), copy.c_str(), FALSE));
    {
        const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
        std::string error;
        const auto image = launcher->open(copy, error);
        ASSERT_TRUE(image) << error;
        // This call shares everything itself, so a refusal comes from how the launcher holds the
        // file, not from the flags given here.
        const HANDLE writer = CreateFileA(copy.c_str(), GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
        if (writer != INVALID_HANDLE_VALUE) {
            CloseHandle(writer);
        }
        EXPECT_FALSE(DeleteFileA(copy.c_str()));
        EXPECT_FALSE(MoveFileA(copy.c_str(), inOwnFolder("locked-core-moved.exe").c_str()));
        EXPECT_FALSE(launcher->sha256(*image, error).empty()) << error;
    }
    // The image and the launcher ended with the block above, so deleting now works and shows that
    // the hold ends with them.
    EXPECT_TRUE(DeleteFileA(copy.c_str()));
}

}  // namespace
}  // namespace veskar::service
