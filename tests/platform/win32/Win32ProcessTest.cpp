/*
 * Checks process and TCP table lookups, and the ending of processes by port or by pid, against
 * live processes. On Windows the test program starts a second copy of itself that listens on a
 * loopback port and reports it through a pipe; the tests then find that copy, spare it when the
 * expected path differs, and end it when the path matches. Elsewhere one test fixes the neutral
 * answers.
 */
#include "platform/win32/Win32Process.h"

#include <gtest/gtest.h>

#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
// clang-format on

#include <cstdio>
#include <string>

// Child mode: listen on a loopback port chosen by the system, print it, wait to be ended.
int holdListenerChild()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port, which getsockname reads back below.
    addr.sin_port = 0;
    bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(s, 1);
    int len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    std::printf("%u\n", static_cast<unsigned>(ntohs(addr.sin_port)));
    // Output to a pipe is buffered, so without the flush the parent would wait for a line that
    // stays here while this process sleeps.
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}

namespace veskar::win32 {
namespace {

// The system's own conversion, so the expectations do not rest on the code under test.
std::string utf8Of(const wchar_t* text, DWORD length)
{
    // The explicit length keeps the terminating null out of the result; the first call measures
    // and the second converts.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    return out;
}

std::string ownImagePath()
{
    wchar_t path[32768];
    const DWORD n = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
    return utf8Of(path, n);
}

// A second copy of this program holding a listening socket.
class ListenerChild {
public:
    ListenerChild()
    {
        // Handles made with this can be inherited, which the child needs for the write end of the
        // pipe.
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        CreatePipe(&readEnd, &writeEnd, &sa, 0);
        // The read end stays with the parent alone.
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        wchar_t self[32768];
        GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
        // The path is quoted because it may contain spaces. The text lives in a string of its own
        // because CreateProcessW may write into the command line.
        std::wstring command = L"\"" + std::wstring(self) + L"\" --hold-listener";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = writeEnd;
        si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        PROCESS_INFORMATION pi{};
        started =
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi) != FALSE;
        // The parent must drop its own write end, or a child that dies early would never close the
        // pipe and the read loop would hang.
        CloseHandle(writeEnd);
        if (started) {
            // Keeping this handle open also keeps the pid from being given to another process
            // while the tests use it.
            process = pi.hProcess;
            pid = pi.dwProcessId;
            CloseHandle(pi.hThread);
            // The child's ready line is its port.
            std::string line;
            char c = 0;
            DWORD got = 0;
            while (ReadFile(readEnd, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
                line += c;
            }
            // A child that printed nothing gives port 0, which the port test rejects. A carriage
            // return left at the end of the line is ignored by stoi.
            port = static_cast<std::uint16_t>(std::stoi(line.empty() ? std::string("0") : line));
        }
        CloseHandle(readEnd);
    }
    ~ListenerChild()
    {
        if (process) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }
    }
    // A process handle is signalled once the process has ended, so a zero wait that times out
    // means it is still running.
    bool running() const { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }
    bool endsWithin(DWORD ms) const { return WaitForSingleObject(process, ms) == WAIT_OBJECT_0; }

    bool started = false;
    HANDLE process = nullptr;
    std::uint32_t pid = 0;
    std::uint16_t port = 0;
};

TEST(Win32Process, ImagePathOfThisProcess)
{
    const auto image = processImagePath(GetCurrentProcessId());
    ASSERT_TRUE(image.has_value());
    // Compared with sameExecutable, not as text, since two calls may spell the same path
    // differently.
    EXPECT_TRUE(sameExecutable(*image, ownImagePath())) << *image;
    EXPECT_FALSE(processImagePath(0xFFFFFFF0u).has_value());
}

TEST(Win32Process, UserOfThisProcess)
{
    const std::string own = currentUserSid();
    EXPECT_TRUE(isSidText(own)) << own;
    EXPECT_EQ(processUserSid(GetCurrentProcessId()), own);
    EXPECT_FALSE(processUserSid(0xFFFFFFF0u).has_value());
}

TEST(Win32Process, PortListenerIsEndedOnlyWhenItIsTheExpectedProgram)
{
    ListenerChild child;
    ASSERT_TRUE(child.started);
    ASSERT_NE(child.port, 0);

    const auto owners = ownersOfPort(tcpListeners(), child.port);
    if (owners.empty()) {
        // Wine's TCP table carries no owning process; Windows always does.
        GTEST_SKIP() << "the TCP table names no owner of port " << child.port;
    }
    ASSERT_EQ(owners, std::vector<std::uint32_t>{child.pid});

    // Another program's listener on the port is left alone.
    EXPECT_TRUE(endListenersOf(child.port, R"(C:\elsewhere\VeskarHelperService.exe)").empty());
    EXPECT_TRUE(child.running());

    EXPECT_EQ(endListenersOf(child.port, ownImagePath()), std::vector<std::uint32_t>{child.pid});
    // Termination completes after the call that asks for it returns, hence the wait of up to ten
    // seconds.
    EXPECT_TRUE(child.endsWithin(10000));
}

TEST(Win32Process, OwnerOfALoopbackConnectionIsThisProcess)
{
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    const SOCKET server = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in serverAddress{};
    serverAddress.sin_family = AF_INET;
    serverAddress.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof serverAddress;
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&serverAddress), length), 0);
    ASSERT_EQ(listen(server, 1), 0);
    getsockname(server, reinterpret_cast<sockaddr*>(&serverAddress), &length);
    const SOCKET client = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    // The listening socket's backlog completes the connection, so connect and accept can follow
    // each other on one thread.
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&serverAddress), sizeof serverAddress), 0);
    const SOCKET accepted = accept(server, nullptr, nullptr);
    sockaddr_in clientAddress{};
    length = sizeof clientAddress;
    getsockname(client, reinterpret_cast<sockaddr*>(&clientAddress), &length);
    // Ports are turned into host order for the lookup, while the addresses stay in network order.
    const std::uint16_t from = ntohs(clientAddress.sin_port);
    const std::uint16_t to = ntohs(serverAddress.sin_port);

    const std::uint32_t loopback = htonl(INADDR_LOOPBACK);
    // All lookups run before the sockets are closed, because closing them changes the rows of the
    // TCP table.
    const auto owner = connectionOwner({loopback, from}, {loopback, to});
    const auto reversed = connectionOwner({loopback, to}, {loopback, from});
    const auto unrelated = connectionOwner({loopback, from}, {loopback, from});
    // The listener's own row is no connection.
    const auto listener = connectionOwner({loopback, to}, {0, 0});
    closesocket(accepted);
    closesocket(client);
    closesocket(server);
    if (!owner) {
        // Reached only after the sockets are closed, so skipping leaves none of them open.
        GTEST_SKIP() << "the TCP table names no owner of the connection " << from << " -> " << to;
    }
    EXPECT_EQ(*owner, GetCurrentProcessId());
    // Both ends belong to this process; a pair of ports with no connection has no owner.
    EXPECT_EQ(reversed, std::optional<std::uint32_t>(GetCurrentProcessId()));
    EXPECT_FALSE(unrelated.has_value());
    EXPECT_FALSE(listener.has_value());
}

TEST(Win32Process, CommandShellIsTheSystemsOwnByFullPath)
{
    const std::string shell = systemCommandShell();
    wchar_t folder[MAX_PATH];
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_TRUE(sameExecutable(shell, utf8Of(folder, n) + "\\cmd.exe")) << shell;
    EXPECT_NE(GetFileAttributesA(shell.c_str()), INVALID_FILE_ATTRIBUTES) << shell;
}

TEST(Win32Process, RecordedPidOfAnotherProgramIsNotEnded)
{
    ListenerChild child;
    ASSERT_TRUE(child.started);
    // The pid is right but the image is not, so the call must refuse; a recorded pid may since
    // belong to another program.
    EXPECT_FALSE(endProcessIfImage(child.pid, R"(C:\elsewhere\tolmirCore.exe)"));
    EXPECT_TRUE(child.running());
    EXPECT_TRUE(endProcessIfImage(child.pid, ownImagePath()));
    EXPECT_TRUE(child.endsWithin(10000));
}

}  // namespace
}  // namespace veskar::win32

#else

namespace veskar::win32 {
namespace {

TEST(Win32Process, OtherSystemsHaveNoTableAndEndNothing)
{
    EXPECT_TRUE(tcpListeners().empty());
    EXPECT_TRUE(tcpConnections().empty());
    EXPECT_FALSE(connectionOwner({0x0100007F, 40000}, {0x0100007F, 40001}).has_value());
    EXPECT_FALSE(endProcessIfImage(1, "/bin/true"));
    // ShellExecute reports success with values above 32, so 0 reads as a failure.
    EXPECT_EQ(shellExecuteRunas("cmd.exe", "/c exit"), 0);
    EXPECT_EQ(systemCommandShell(), "cmd.exe");
    EXPECT_EQ(currentUserSid(), "");
    EXPECT_FALSE(processUserSid(1).has_value());
}

}  // namespace
}  // namespace veskar::win32

#endif
