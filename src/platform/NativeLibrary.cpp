/*
 * Loads a shared library and resolves its symbols through three helpers that hide the difference
 * between the Windows and POSIX loaders. The constructor either leaves a non-null handle or
 * throws, so symbol lookups need no check of it. Found addresses are cached under a mutex, which
 * lets threads share one object.
 */
#include "platform/NativeLibrary.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace veskar {
namespace {

#ifdef Q_OS_WIN
std::string lastSystemError()
{
    return "error " + std::to_string(GetLastError());
}

void* openLibrary(const QString& path)
{
    return reinterpret_cast<void*>(LoadLibraryW(reinterpret_cast<LPCWSTR>(path.utf16())));
}

void* findSymbol(void* handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

#else
std::string lastSystemError()
{
    // dlerror() hands out its text once and then clears it; a second call for the same failure
    // would give "unknown reason".
    const char* reason = dlerror();
    return reason ? std::string(reason) : std::string("unknown reason");
}

void* openLibrary(const QString& path)
{
    dlerror();
    // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
    // keeps the library's symbols from resolving references in libraries loaded later.
    return dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_LOCAL);
}

void* findSymbol(void* handle, const char* name)
{
    dlerror();
    return dlsym(handle, name);
}

#endif

}  // namespace

NativeLibrary::NativeLibrary(QString path) : m_path(std::move(path))
{
    if (m_path.isEmpty()) {
        throw NativeLibraryError("cannot load the native library: no path given");
    }
    m_handle = openLibrary(m_path);
    if (!m_handle) {
        throw NativeLibraryError("cannot load the native library " + m_path.toStdString() + ": " + lastSystemError());
    }
}

// The library is never unloaded: a core library keeps threads of its own running, and code
// they are executing must not disappear under them.
NativeLibrary::~NativeLibrary() = default;

void* NativeLibrary::symbol(const char* name)
{
    std::lock_guard lock(m_mutex);
    if (const auto it = m_symbols.find(name); it != m_symbols.end()) {
        return it->second;
    }
    void* address = findSymbol(m_handle, name);
    if (!address) {
        throw NativeLibraryError(
            "the native library " + m_path.toStdString() + " has no symbol \"" + name + "\": " + lastSystemError());
    }
    // Reached only on success, so a missing name is looked up afresh and throws on every request.
    m_symbols.emplace(name, address);
    return address;
}

}  // namespace veskar
