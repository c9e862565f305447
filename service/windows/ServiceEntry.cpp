// The helper service's Windows entry: hands the main thread to the service-control
// dispatcher; ServiceMain reports the service running and serves the loopback API until a
// stop control. On stop the core the service started is stopped too, the service reports
// itself stopped (so the service manager sees an orderly stop, not a crash) and the process
// ends with exit code 0.

#include "platform/win32/HelperServiceCommands.h"
#include "platform/win32/WideText.h"
#include "service/hub/CoreLauncher.h"
#include "service/hub/HelperService.h"
#include "service/hub/PeerProcess.h"
#include "service/hub/TrustedPaths.h"
#include "service/windows/WinText.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

namespace veskar::service {

namespace {

SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
HANDLE g_stopRequested = nullptr;

// The user the registration recorded (only administrators may write there), if any.
std::optional<std::string> installedSid(const std::string& serviceName)
{
    const std::wstring key = win32::toWide(win32::serviceParametersSubkey(serviceName));
    const std::wstring value = win32::toWide(win32::kAllowedSidValue);
    wchar_t text[256] = {};
    DWORD size = sizeof text;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    const std::string sid = win32::fromWide(text);
    return win32::isSidText(sid) ? std::optional(sid) : std::nullopt;
}

SERVICE_STATUS statusOf(DWORD state)
{
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    return status;
}

DWORD WINAPI controlHandler(DWORD control, DWORD, void*, void*)
{
    switch (control) {
    case SERVICE_CONTROL_STOP:
        // The service thread does the stopping, so this control is answered first.
        SetEvent(g_stopRequested);
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE:
        return NO_ERROR;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

// Test builds listen on a port chosen by the system and leave it in a file beside the
// executable, since a service has no console to announce it on.
void announcePort(std::uint16_t port)
{
    const std::string path = ownExecutablePath() + ".port";
    const std::wstring temporary = win32::toWide(path + ".tmp");
    {
        std::ofstream out(temporary.c_str(), std::ios::binary | std::ios::trunc);
        out << port << "\n";
    }
    MoveFileExW(temporary.c_str(), win32::toWide(path).c_str(), MOVEFILE_REPLACE_EXISTING);
}

void runService()
{
    const HelperConfig& config = HelperConfig::built();
    g_stopRequested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!g_stopRequested) {
        return;
    }
    g_statusHandle = RegisterServiceCtrlHandlerExW(win32::toWide(config.serviceName).c_str(), controlHandler, nullptr);
    if (!g_statusHandle) {
        return;
    }
    SERVICE_STATUS running = statusOf(SERVICE_RUNNING);
    if (!SetServiceStatus(g_statusHandle, &running)) {
        return;
    }
    HelperSettings settings = HelperSettings::built();
    // Only the user the service was installed for may use it; without one recorded, only the
    // service's own user (so no user's program at all).
    if (const std::optional<std::string> sid = installedSid(config.serviceName)) {
        settings.userAllowed = [sid = *sid](const std::string& user) {
            return user == sid;
        };
    }
    static const std::unique_ptr<CoreLauncher> launcher = makeCoreLauncher();
    static HelperService service(config, settings, *launcher, parentFolder(ownExecutablePath(), PathRules::windows));
    std::string failure;
    if (!service.listen(failure)) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::fflush(nullptr);
        ExitProcess(1);
    }
    service.serve(defaultWorkerCount());
    if (settings.systemChosenPort) {
        announcePort(service.endpoint().port());
    }
    WaitForSingleObject(g_stopRequested, INFINITE);
    // A core started with the service's rights must not outlive its owner.
    service.stop();
    SERVICE_STATUS stopped = statusOf(SERVICE_STOPPED);
    SetServiceStatus(g_statusHandle, &stopped);
}

void WINAPI serviceMain(DWORD, LPWSTR*)
{
    runService();
}

}  // namespace

}  // namespace veskar::service

int main()
{
    using namespace veskar::service;
    const HelperConfig& config = HelperConfig::built();
    if (config.serviceName.find('\0') != std::string::npos) {
        std::fprintf(stderr, "Error: the service name contains a NUL character\n");
        return 1;
    }
    std::wstring name = veskar::win32::toWide(config.serviceName);
    SERVICE_TABLE_ENTRYW table[] = {{name.data(), serviceMain}, {nullptr, nullptr}};
    if (!StartServiceCtrlDispatcherW(table)) {
        std::fprintf(stderr, "Error: %s\n", describeWinError(GetLastError()).c_str());
        return 1;
    }
    // The service has stopped; the workers and reader threads end with the process.
    std::fflush(nullptr);
    ExitProcess(0);
}
