#include <gtest/gtest.h>

#include <cstring>

#ifdef _WIN32
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

int holdListenerChild();

namespace {

// Started under the loopback tool's name, this program stands in for the tool: it leaves a
// mark in its folder and ends.
bool standsInForTheLoopbackTool()
{
    wchar_t path[32768];
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    const std::wstring self(path, n);
    const std::wstring name = L"EnableLoopback.exe";
    if (self.size() < name.size() || _wcsicmp(self.c_str() + self.size() - name.size(), name.c_str()) != 0) {
        return false;
    }
    std::ofstream(std::filesystem::path(self.substr(0, self.size() - name.size()) + L"loopback-tool-ran")) << "ran\n";
    return true;
}

}  // namespace
#endif

int main(int argc, char** argv)
{
#ifdef _WIN32
    if (standsInForTheLoopbackTool()) {
        return 0;
    }
    // The process tests start this program again as a listener they can end.
    if (argc > 1 && std::strcmp(argv[1], "--hold-listener") == 0) {
        return holdListenerChild();
    }
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
