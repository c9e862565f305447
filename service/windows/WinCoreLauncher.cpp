/*
 * Opens, hashes and starts a core executable, then passes on what it writes to standard error. The
 * order is open, sha256, launch: the Image keeps the file locked, and since launch starts the core
 * by its path and not through the Image, the Image has to stay alive until launch returns. From
 * then on two parties work independently: the returned Child controls the process, and a detached
 * thread reads the pipe until it breaks.
 */
#include "service/windows/WinCoreLauncher.h"

#include "platform/win32/WideText.h"
#include "service/hub/CoreCommandLine.h"
#include "service/hub/StderrLineSplitter.h"
#include "service/windows/WinText.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

#include <system_error>
#include <thread>
#include <vector>

namespace veskar::service {

namespace {

// Owns the file handle, so destroying the image is what ends the lock on the file.
class WinImage : public CoreLauncher::Image {
public:
    explicit WinImage(HANDLE file) : m_file(file) { }
    ~WinImage() override { CloseHandle(m_file); }
    HANDLE file() const { return m_file; }

private:
    HANDLE m_file;
};

// Owns both handles from process creation. Destroying it only closes them and leaves a running
// core alone; terminateAndWait has to be called to end it.
class WinChild : public CoreLauncher::Child {
public:
    WinChild(HANDLE process, HANDLE thread) : m_process(process), m_thread(thread) { }
    ~WinChild() override
    {
        CloseHandle(m_thread);
        CloseHandle(m_process);
    }
    void terminateAndWait() override
    {
        // A core that already ended answers "access denied"; either way it is gone after the wait.
        TerminateProcess(m_process, 1);
        WaitForSingleObject(m_process, INFINITE);
    }
    // A process handle becomes signalled when the process ends, so a wait of zero milliseconds
    // asks without blocking.
    bool running() const override { return WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

private:
    HANDLE m_process;
    HANDLE m_thread;
};

struct AlgorithmHandle {
    BCRYPT_ALG_HANDLE handle = nullptr;
    ~AlgorithmHandle()
    {
        if (handle) {
            BCryptCloseAlgorithmProvider(handle, 0);
        }
    }
};

struct HashHandle {
    BCRYPT_HASH_HANDLE handle = nullptr;
    ~HashHandle()
    {
        if (handle) {
            BCryptDestroyHash(handle);
        }
    }
};

// Runs on its own thread and owns the pipe's read end, which it closes when reading is over. A
// read of 0 bytes is how the loop learns of the end.
void readLines(HANDLE pipe, const CoreLauncher::LineSink& sink)
{
    // A broken pipe (the core ended) and every other failure end the reading.
    forwardStderrLines(
        [pipe](char* buffer, std::size_t size) -> std::size_t {
            DWORD n = 0;
            return ReadFile(pipe, buffer, static_cast<DWORD>(size), &n, nullptr) ? n : 0;
        },
        sink);
    CloseHandle(pipe);
}

// A service without a console can have null or stale standard handles; asking the system for the
// handle's flags also catches values that are no longer open.
bool isUsableHandle(HANDLE handle)
{
    DWORD flags = 0;
    return handle && handle != INVALID_HANDLE_VALUE && GetHandleInformation(handle, &flags);
}

}  // namespace

std::unique_ptr<CoreLauncher> makeCoreLauncher()
{
    return std::make_unique<WinCoreLauncher>();
}

std::unique_ptr<CoreLauncher::Image> WinCoreLauncher::open(const std::string& path, std::string& error)
{
    // The system call takes a NUL-terminated string, so a path with a NUL inside would open the
    // file named by the part before it.
    if (path.find('\0') != std::string::npos) {
        error = "path contains a NUL character";
        return nullptr;
    }
    // Others may read (and so start) the file, but neither write nor delete or rename it
    // while it is held.
    const HANDLE file = CreateFileW(win32::toWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = describeWinError(GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // The type check refuses pipes and devices such as a console; the attribute check refuses
    // folders, which also count as disk files.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(file);
        error = "not a regular file";
        return nullptr;
    }
    return std::make_unique<WinImage>(file);
}

std::string WinCoreLauncher::sha256(Image& image, std::string& error)
{
    // The cast is unchecked: the image must come from this class's open.
    const HANDLE file = static_cast<WinImage&>(image).file();
    // Locals are destroyed in reverse order, so the hash is released before the provider it was
    // created from. Keep this order.
    AlgorithmHandle algorithm;
    HashHandle hash;
    if (BCryptOpenAlgorithmProvider(&algorithm.handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0 ||
        BCryptCreateHash(algorithm.handle, &hash.handle, nullptr, 0, nullptr, 0, 0) < 0) {
        error = "SHA-256 unavailable";
        return {};
    }
    // The file position belongs to the shared handle, so without rewinding a second call would
    // hash from the end and give the digest of no data.
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN)) {
        error = describeWinError(GetLastError());
        return {};
    }
    unsigned char buffer[8192];
    for (;;) {
        DWORD n = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            error = describeWinError(GetLastError());
            return {};
        }
        // A successful read of 0 bytes is the end of the file.
        if (n == 0) {
            break;
        }
        BCryptHashData(hash.handle, buffer, n, 0);
    }
    unsigned char digest[32];
    if (BCryptFinishHash(hash.handle, digest, sizeof digest, 0) < 0) {
        error = "SHA-256 failed";
        return {};
    }
    return lowerHex(digest, sizeof digest);
}

// The core keeps the service's rights here: starting it under the caller's own token with
// only the rights it needs is not built on Windows.
std::unique_ptr<CoreLauncher::Child> WinCoreLauncher::launch(Image&, const std::string& path, const std::string& arg,
    const RequestCaller&, LineSink stderrLines, std::string& error)
{
    if (path.find('\0') != std::string::npos || arg.find('\0') != std::string::npos) {
        error = "path or argument contains a NUL character";
        return nullptr;
    }
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        error = describeWinError(GetLastError());
        return nullptr;
    }
    // The service keeps the read end; only the write end goes to the core.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.StartupInfo.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.StartupInfo.hStdError = writeEnd;

    // Inheritance is limited to this list, so sockets and other handles of the service stay
    // with the service.
    std::vector<HANDLE> inherited{writeEnd};
    // The system refuses a handle list containing a handle that is not inheritable, so standard
    // handles that lack the flag are left out.
    for (const HANDLE standard : {startup.StartupInfo.hStdInput, startup.StartupInfo.hStdOutput}) {
        DWORD flags = 0;
        if (isUsableHandle(standard) && GetHandleInformation(standard, &flags) && (flags & HANDLE_FLAG_INHERIT)) {
            inherited.push_back(standard);
        }
    }
    SIZE_T listSize = 0;
    // This first call is expected to fail; it only reports how many bytes a list with one
    // attribute needs.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> listStorage(listSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(listStorage.data());
    // The list stores a pointer to the handles, not a copy, so the vector must stay unchanged and
    // alive until the process has been created.
    if (!InitializeProcThreadAttributeList(attributes, 1, 0, &listSize) ||
        !UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
            inherited.size() * sizeof(HANDLE), nullptr, nullptr)) {
        error = describeWinError(GetLastError());
        CloseHandle(readEnd);
        CloseHandle(writeEnd);
        return nullptr;
    }
    startup.lpAttributeList = attributes;

    const std::wstring application = win32::toWide(path);
    // CreateProcessW may write into the command line, so it needs a modifiable buffer. The program
    // is named separately, so a path with spaces is not split while searching for it.
    std::wstring commandLine = win32::toWide(coreCommandLine(path, arg));
    PROCESS_INFORMATION process{};
    const BOOL created = CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
        CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &process);
    // Saved at once, because the cleanup calls below may overwrite the thread's last error.
    const DWORD createError = GetLastError();
    DeleteProcThreadAttributeList(attributes);
    // The core has its own copy by now. If the service kept this one open, the pipe would never
    // break and readLines would wait forever after the core ended.
    CloseHandle(writeEnd);
    if (!created) {
        CloseHandle(readEnd);
        error = describeWinError(createError);
        return nullptr;
    }
    // Wrapped before the thread is started, so the failure path below can stop the core and still
    // close both handles.
    auto child = std::make_unique<WinChild>(process.hProcess, process.hThread);
    try {
        // Once the thread runs, readLines is responsible for readEnd; if it cannot start, the
        // handler closes it.
        std::thread(readLines, readEnd, std::move(stderrLines)).detach();
    } catch (const std::system_error& e) {
        // The failure is answered; the core must not run on untracked.
        child->terminateAndWait();
        CloseHandle(readEnd);
        error = e.what();
        return nullptr;
    }
    return child;
}

}  // namespace veskar::service
