/*
 * Reads, writes and deletes single registry values for the current user. The three readers share
 * `readRaw`, which opens the key, fetches type and bytes together, and leaves each reader to
 * accept or reject the type. The three writers share `writeRaw`, which creates the key first. Each
 * call opens its own `Key` and closes it on return, so no handle or other state survives between
 * calls.
 */
#include "platform/win32/UserRegistry.h"

#include "platform/win32/WideText.h"

#include <windows.h>

#include <cstring>

namespace veskar::win32::UserRegistry {

namespace {

// An open key, closed when it leaves scope.
class Key {
public:
    Key(std::string_view path, bool create)
    {
        const std::wstring widePath = toWide(path);
        const LONG rc = create
            ? RegCreateKeyExW(HKEY_CURRENT_USER, widePath.c_str(), 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                  nullptr, &m_key, nullptr)
            : RegOpenKeyExW(HKEY_CURRENT_USER, widePath.c_str(), 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &m_key);
        // `m_key` doubles as the success flag: callers test `get()` for null, and the destructor
        // closes only a key that was opened.
        if (rc != ERROR_SUCCESS) {
            m_key = nullptr;
        }
        // Kept apart from other failures so that `removeValue` can tell an absent key from one
        // that exists but could not be opened.
        m_missing = rc == ERROR_FILE_NOT_FOUND;
    }
    ~Key()
    {
        if (m_key) {
            RegCloseKey(m_key);
        }
    }
    // A copy would close the same handle twice.
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY get() const { return m_key; }
    bool missing() const { return m_missing; }

private:
    HKEY m_key = nullptr;
    bool m_missing = false;
};

// The raw bytes and type of a value; nothing when it cannot be read.
std::optional<std::pair<DWORD, std::vector<BYTE>>> readRaw(std::string_view path, std::string_view name)
{
    const Key key(path, false);
    if (!key.get()) {
        return std::nullopt;
    }
    const std::wstring wideName = toWide(name);
    std::vector<BYTE> data;
    DWORD type = 0;
    DWORD size = 0;
    // Starting at this code lets the loop run its first pass, which has no buffer and only learns
    // the size. For a 10-byte value, pass one sets `size` to 10 and pass two reads into 10 bytes,
    // leaving two passes for a value that keeps growing.
    LONG rc = ERROR_MORE_DATA;
    // The value can grow between the size query and the read.
    for (int attempt = 0; attempt < 4 && rc == ERROR_MORE_DATA; ++attempt) {
        data.resize(size);
        rc = RegQueryValueExW(key.get(), wideName.c_str(), nullptr, &type, data.empty() ? nullptr : data.data(), &size);
        // A query without a buffer reports success and the needed size, so success with too small
        // a buffer means nothing was copied yet. An empty value has size 0 and finishes on the
        // first pass.
        if (rc == ERROR_SUCCESS && data.size() < size) {
            rc = ERROR_MORE_DATA;
        }
    }
    if (rc != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // The value may have shrunk since it was measured; the final `size` cuts off the unused tail.
    data.resize(size);
    return std::make_pair(type, std::move(data));
}

bool writeRaw(std::string_view path, std::string_view name, DWORD type, const BYTE* data, std::size_t size)
{
    const Key key(path, true);
    if (!key.get()) {
        return false;
    }
    return RegSetValueExW(key.get(), toWide(name).c_str(), 0, type, data, static_cast<DWORD>(size)) == ERROR_SUCCESS;
}

}  // namespace

std::optional<std::string> readText(std::string_view key, std::string_view name)
{
    const auto raw = readRaw(key, name);
    if (!raw || (raw->first != REG_SZ && raw->first != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    // Stored text need not end with its terminator, and may carry more than one.
    std::wstring_view text(reinterpret_cast<const wchar_t*>(raw->second.data()), raw->second.size() / sizeof(wchar_t));
    if (const auto end = text.find(L'\0'); end != std::wstring_view::npos) {
        text = text.substr(0, end);
    }
    return fromWide(text);
}

std::optional<std::vector<std::uint8_t>> readBinary(std::string_view key, std::string_view name)
{
    const auto raw = readRaw(key, name);
    if (!raw || raw->first != REG_BINARY) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(raw->second.begin(), raw->second.end());
}

std::optional<std::uint32_t> readNumber(std::string_view key, std::string_view name)
{
    const auto raw = readRaw(key, name);
    // The length is checked as well as the type, because the registry does not enforce that a
    // REG_DWORD holds four bytes, and the copy below reads exactly that many.
    if (!raw || raw->first != REG_DWORD || raw->second.size() != sizeof(DWORD)) {
        return std::nullopt;
    }
    DWORD value = 0;
    std::memcpy(&value, raw->second.data(), sizeof(value));
    return value;
}

bool writeText(std::string_view key, std::string_view name, std::string_view value)
{
    const std::wstring wide = toWide(value);
    // The size is in bytes and includes the terminator: "ab" is stored as (2 + 1) * 2 = 6 bytes.
    return writeRaw(key, name, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
        (wide.size() + 1) * sizeof(wchar_t));
}

bool writeBinary(std::string_view key, std::string_view name, const std::vector<std::uint8_t>& value)
{
    return writeRaw(key, name, REG_BINARY, value.data(), value.size());
}

bool writeNumber(std::string_view key, std::string_view name, std::uint32_t value)
{
    const DWORD stored = value;
    return writeRaw(key, name, REG_DWORD, reinterpret_cast<const BYTE*>(&stored), sizeof(stored));
}

bool removeValue(std::string_view path, std::string_view name)
{
    // Opened without creating, so removing a value never leaves a new empty key behind.
    const Key key(path, false);
    if (!key.get()) {
        return key.missing();
    }
    const LONG rc = RegDeleteValueW(key.get(), toWide(name).c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace veskar::win32::UserRegistry
