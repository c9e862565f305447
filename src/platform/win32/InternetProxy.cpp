/*
 * Moves the proxy options between our plain structure and WinINet, four options in one request.
 * Writing covers the local network connection first and then each phone-book entry; a failure is
 * remembered but does not stop the rest, and the change notices follow once all writes have been
 * tried. Reading asks for the local network connection alone and takes over the texts WinINet
 * allocates.
 */
#include "platform/win32/InternetProxy.h"

#include "platform/win32/WideText.h"

// clang-format off
#include <windows.h>
#include <wininet.h>
#include <ras.h>
#include <raserror.h>
// clang-format on

#include <array>

namespace veskar::win32::InternetProxy {

namespace {

// The names of the user's dial-up and VPN entries; empty when there are none or the phone
// book cannot be read.
std::vector<std::wstring> phoneBookEntries()
{
    // RAS requires the structure size in the first element before the call. One element is enough
    // for a first try; if more are needed, the call reports the required size in bytes.
    std::vector<RASENTRYNAMEW> names(1);
    names[0].dwSize = sizeof(RASENTRYNAMEW);
    DWORD bytes = sizeof(RASENTRYNAMEW);
    DWORD count = 0;
    DWORD rc = RasEnumEntriesW(nullptr, nullptr, names.data(), &bytes, &count);
    if (rc == ERROR_BUFFER_TOO_SMALL) {
        RASENTRYNAMEW blank{};
        blank.dwSize = sizeof(RASENTRYNAMEW);
        // One element more than reported leaves room for an entry added between the two calls: a
        // need of three entries gives four elements. The byte count must then be set to the size
        // of the new buffer.
        names.assign(bytes / sizeof(RASENTRYNAMEW) + 1, blank);
        bytes = static_cast<DWORD>(names.size() * sizeof(RASENTRYNAMEW));
        rc = RasEnumEntriesW(nullptr, nullptr, names.data(), &bytes, &count);
    }
    std::vector<std::wstring> out;
    if (rc != ERROR_SUCCESS) {
        return out;
    }
    // The second bound keeps the index inside the buffer whatever count was reported.
    for (DWORD i = 0; i < count && i < names.size(); ++i) {
        out.emplace_back(names[i].szEntryName);
    }
    return out;
}

// Writes all four options to one connection; a null name means the local network connection.
bool writeConnection(const wchar_t* connection, const InternetProxyOptions& options)
{
    // WinINet takes pointers to writable text, so these copies must live until the call returns.
    // An empty option is passed as an empty text, not as a null pointer.
    std::wstring server = toWide(options.server);
    std::wstring bypass = toWide(options.bypass);
    std::wstring autoConfigUrl = toWide(options.autoConfigUrl);
    std::array<INTERNET_PER_CONN_OPTIONW, 4> list{};
    list[0].dwOption = INTERNET_PER_CONN_FLAGS;
    list[0].Value.dwValue = options.flags;
    list[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
    list[1].Value.pszValue = server.data();
    list[2].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
    list[2].Value.pszValue = bypass.data();
    list[3].dwOption = INTERNET_PER_CONN_AUTOCONFIG_URL;
    list[3].Value.pszValue = autoConfigUrl.data();

    // A wide string must not be built from a null pointer, so null is replaced here and passed on
    // as null in the request below.
    std::wstring connectionName = connection ? connection : L"";
    INTERNET_PER_CONN_OPTION_LISTW request{};
    request.dwSize = sizeof request;
    request.pszConnection = connection ? connectionName.data() : nullptr;
    request.dwOptionCount = static_cast<DWORD>(list.size());
    request.pOptions = list.data();
    return InternetSetOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &request, sizeof request) != FALSE;
}

// Takes a text option WinINet allocated and frees it.
std::string takeText(LPWSTR text)
{
    // An option without a value can come back as null and then reads as empty text.
    if (!text) {
        return {};
    }
    std::string out = fromWide(text);
    GlobalFree(text);
    return out;
}

}  // namespace

std::optional<InternetProxyOptions> read()
{
    std::array<INTERNET_PER_CONN_OPTIONW, 4> list{};
    list[0].dwOption = INTERNET_PER_CONN_FLAGS;
    list[1].dwOption = INTERNET_PER_CONN_PROXY_SERVER;
    list[2].dwOption = INTERNET_PER_CONN_PROXY_BYPASS;
    list[3].dwOption = INTERNET_PER_CONN_AUTOCONFIG_URL;
    INTERNET_PER_CONN_OPTION_LISTW request{};
    request.dwSize = sizeof request;
    request.pszConnection = nullptr;
    request.dwOptionCount = static_cast<DWORD>(list.size());
    request.pOptions = list.data();
    DWORD size = sizeof request;
    if (!InternetQueryOptionW(nullptr, INTERNET_OPTION_PER_CONNECTION_OPTION, &request, &size)) {
        return std::nullopt;
    }
    InternetProxyOptions options;
    // The results are in the order of the requests above. Each text goes through takeText exactly
    // once, since that call frees it.
    options.flags = list[0].Value.dwValue;
    options.server = takeText(list[1].Value.pszValue);
    options.bypass = takeText(list[2].Value.pszValue);
    options.autoConfigUrl = takeText(list[3].Value.pszValue);
    return options;
}

bool write(const InternetProxyOptions& options)
{
    bool ok = writeConnection(nullptr, options);
    for (const std::wstring& entry : phoneBookEntries()) {
        // The write stands before "&& ok" so that it still runs after an earlier failure; the
        // other way round, the first failure would skip all later entries.
        ok = writeConnection(entry.c_str(), options) && ok;
    }
    // Running programs read the setting again only when told; a failure to tell them does
    // not undo the change.
    InternetSetOptionW(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    InternetSetOptionW(nullptr, INTERNET_OPTION_REFRESH, nullptr, 0);
    return ok;
}

}  // namespace veskar::win32::InternetProxy
