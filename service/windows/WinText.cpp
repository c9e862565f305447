/*
 * Turns a Windows error code into a single line of text for error answers and logs.
 */
#include "service/windows/WinText.h"

#include "platform/win32/WideText.h"

#include <windows.h>

namespace veskar::service {

std::string describeWinError(unsigned long code)
{
    wchar_t* buffer = nullptr;
    // Placeholders such as %1 stay as written, since there are no arguments to fill them.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // The system allocated the buffer, so the text is copied before LocalFree releases it.
    std::wstring message = length > 0 && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) {
        LocalFree(buffer);
    }
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) {
        message.pop_back();
    }
    if (message.empty()) {
        message = L"Unknown error";
    }
    return win32::fromWide(message) + " (os error " + std::to_string(code) + ")";
}

}  // namespace veskar::service
