#pragma once

#include <QString>

#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace veskar {

/// A native library or one of its symbols could not be found. The message names the library
/// (and the symbol) and carries the system's own reason.
class NativeLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A shared library opened at run time through its C ABI. Symbols are looked up by name the
/// first time they are asked for and remembered; the library stays loaded until the process ends.
class NativeLibrary {
public:
    /// Opens the library at `path`; throws NativeLibraryError when it cannot be loaded.
    explicit NativeLibrary(QString path);
    ~NativeLibrary();
    NativeLibrary(const NativeLibrary&) = delete;
    NativeLibrary& operator=(const NativeLibrary&) = delete;

    const QString& path() const { return m_path; }

    /// The address of `name`; throws NativeLibraryError when the library does not export it.
    void* symbol(const char* name);

    /// The function `name` with the C signature `F` (a function pointer type).
    template<class F> F function(const char* name) { return reinterpret_cast<F>(symbol(name)); }

private:
    QString m_path;
    void* m_handle = nullptr;
    std::mutex m_mutex;
    std::unordered_map<std::string, void*> m_symbols;
};

}  // namespace veskar
