#include "service/hub/PeerProcess.h"

#include "platform/win32/WideText.h"
#include "platform/win32/Win32Process.h"

#include <windows.h>

namespace veskar::service {

std::optional<std::string> peerUser(std::uint16_t peerPort, std::uint16_t localPort)
{
    const std::optional<std::uint32_t> pid = win32::loopbackConnectionOwner(peerPort, localPort);
    if (!pid || *pid == 0) {
        return std::nullopt;
    }
    return win32::processUserSid(*pid);
}

std::string ownUser()
{
    return win32::currentUserSid();
}

std::optional<std::string> peerExecutable(std::uint16_t peerPort, std::uint16_t localPort)
{
    const std::optional<std::uint32_t> pid = win32::loopbackConnectionOwner(peerPort, localPort);
    if (!pid) {
        return std::nullopt;
    }
    return win32::processImagePath(*pid);
}

std::string ownExecutablePath()
{
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return win32::fromWide(path);
}

}  // namespace veskar::service
