#include "platform/win32/LoopbackTool.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#endif

namespace veskar::win32 {
namespace {

TEST(LoopbackTool, LiesBesideTheProgram)
{
    EXPECT_EQ(loopbackToolPath("C:\\Program Files\\Veskar"), "C:\\Program Files\\Veskar\\EnableLoopback.exe");
    EXPECT_EQ(loopbackToolPath("C:\\Veskar\\"), "C:\\Veskar\\EnableLoopback.exe");
    EXPECT_EQ(loopbackToolPath("Z:/tmp/veskar/"), "Z:/tmp/veskar/EnableLoopback.exe");
}

#ifdef _WIN32

std::filesystem::path ownProgram()
{
    wchar_t path[32768];
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return std::filesystem::path(std::wstring(path, n));
}

// A folder with a space in its name, removed afterwards.
struct ToolFolder {
    ToolFolder()
    {
        path = std::filesystem::temp_directory_path() /
            (L"veskar loopback " + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()));
        std::filesystem::create_directories(path);
    }
    ~ToolFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string utf8() const
    {
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    }
    std::filesystem::path path;
};

TEST(LoopbackTool, StartsTheToolBesideTheProgramElevated)
{
    ToolFolder folder;
    // This test program stands in for the tool: started under the tool's name, it leaves a
    // mark beside itself (see the test main).
    std::filesystem::copy_file(ownProgram(), folder.path / kLoopbackToolName);
    const std::intptr_t code = runLoopbackTool(folder.utf8());
    EXPECT_GT(code, 32);
    const std::filesystem::path mark = folder.path / "loopback-tool-ran";
    for (int i = 0; i < 200 && !std::filesystem::exists(mark); ++i) {
        Sleep(50);
    }
    EXPECT_TRUE(std::filesystem::exists(mark));
    // Let the tool end before its folder goes.
    Sleep(200);
}

TEST(LoopbackTool, AMissingToolReportsTheShellsError)
{
    ToolFolder folder;
    EXPECT_LE(runLoopbackTool(folder.utf8()), 32);
}

#endif

}  // namespace
}  // namespace veskar::win32
