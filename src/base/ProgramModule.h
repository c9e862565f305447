#pragma once

#include "platform/NativeLibrary.h"

#include <QString>

#include <memory>
#include <mutex>

namespace veskar {

/// A shared module of this program that holds code only rare actions need, so its libraries are
/// neither loaded nor relocated at start. It is loaded on first use from one folder (the
/// program's own) and never searched for elsewhere: a module is code the program runs. A module
/// that cannot be loaded is tried again on the next use. Safe to use from any thread.
class ProgramModule {
public:
    /// `baseName` is the module's file name without the platform's suffix; the module is looked
    /// for in `folder`, or beside the program when `folder` is empty.
    explicit ProgramModule(const QString& baseName, const QString& folder = {});
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;

    /// The module's file: "<folder>/<baseName>.so" (".dll" on Windows).
    const QString& path() const { return m_path; }

    /// The loaded module; throws NativeLibraryError saying why it cannot be loaded.
    NativeLibrary& library();

    /// The function `name` with the C signature `F`; throws NativeLibraryError when the module
    /// cannot be loaded or does not export it.
    template<class F> F function(const char* name) { return library().function<F>(name); }

private:
    QString m_path;
    std::mutex m_mutex;
    std::unique_ptr<NativeLibrary> m_library;
};

}  // namespace veskar
