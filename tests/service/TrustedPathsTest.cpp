/*
 * Checks the path helpers that decide, from text and a rule set, whether a file lies directly in a
 * folder, whether it also has a given name, and what its parent folder is. Paths are passed as
 * plain strings together with posix or windows rules, so both sets are tested on either system.
 */
#include "service/hub/TrustedPaths.h"

#include <gtest/gtest.h>

namespace veskar::service {
namespace {

struct PathCase {
    const char* path;
    const char* folder;
    PathRules rules;
    bool inside;
};

TEST(TrustedPaths, OnlyFilesDirectlyInTheFolder)
{
    constexpr auto P = PathRules::posix;
    constexpr auto W = PathRules::windows;
    // Posix rows compare case exactly, while Windows rows ignore case and take either slash. Dot
    // segments, doubled separators, deeper folders and a stream suffix after a colon are all
    // refused rather than normalised. A trailing separator on the folder is accepted, but on the
    // path it leaves no file name, so the answer is false.
    const PathCase cases[] = {
        {"/opt/veskar/tolmirCore", "/opt/veskar", P, true},
        {"/opt/veskar/tolmirCore", "/opt/veskar/", P, true},
        {"/opt/veskar/sub/tolmirCore", "/opt/veskar", P, false},
        {"/opt/veskar/../tmp/x", "/opt/veskar", P, false},
        {"/opt/veskar/./x", "/opt/veskar", P, false},
        {"/opt/veskar//x", "/opt/veskar", P, false},
        {"/opt/veskar", "/opt/veskar", P, false},
        {"/opt/veskar/", "/opt/veskar", P, false},
        {"/opt/Veskar/x", "/opt/veskar", P, false},
        {"opt/veskar/x", "/opt/veskar", P, false},
        {"/opt/veskarx/y", "/opt/veskar", P, false},
        {"/tmp/x", "/opt/veskar", P, false},
        {"C:\\Program Files\\Veskar\\tolmirCore.exe", "C:\\Program Files\\Veskar", W, true},
        {"c:/program files/veskar/TOLMIRCORE.EXE", "C:\\Program Files\\Veskar", W, true},
        {"C:\\Program Files\\Veskar\\core.exe:stream", "C:\\Program Files\\Veskar", W, false},
        {"C:\\Program Files\\Veskar\\..\\evil.exe", "C:\\Program Files\\Veskar", W, false},
        {"\\\\server\\share\\core.exe", "C:\\Program Files\\Veskar", W, false},
        {"D:\\Program Files\\Veskar\\core.exe", "C:\\Program Files\\Veskar", W, false},
        {"C:\\core.exe", "C:\\", W, true},
        {"relative.exe", "C:\\Program Files\\Veskar", W, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isFileInFolder(c.path, c.folder, c.rules), c.inside) << c.path << " in " << c.folder;
    }
}

TEST(TrustedPaths, NamedFileAndParentFolder)
{
    EXPECT_TRUE(isNamedFileInFolder("/opt/v/Veskar", "/opt/v", "Veskar", PathRules::posix));
    EXPECT_FALSE(isNamedFileInFolder("/opt/v/veskar", "/opt/v", "Veskar", PathRules::posix));
    // The whole name has to match; beginning with it is not enough.
    EXPECT_FALSE(isNamedFileInFolder("/opt/v/Veskar2", "/opt/v", "Veskar", PathRules::posix));
    EXPECT_TRUE(isNamedFileInFolder("C:\\V\\veskar.EXE", "c:\\v", "Veskar.exe", PathRules::windows));
    EXPECT_EQ(parentFolder("/opt/v/Veskar", PathRules::posix), "/opt/v");
    // A file at the root keeps the separator in its parent, here and for the drive root below,
    // since "C:" without the backslash would not name the root folder.
    EXPECT_EQ(parentFolder("/Veskar", PathRules::posix), "/");
    EXPECT_EQ(parentFolder("C:\\V\\x.exe", PathRules::windows), "C:\\V");
    EXPECT_EQ(parentFolder("C:\\x.exe", PathRules::windows), "C:\\");
}

}  // namespace
}  // namespace veskar::service
