#include "base/ProgramModule.h"

#include <QCoreApplication>
#include <QDir>

namespace veskar {

ProgramModule::ProgramModule(const QString& baseName, const QString& folder)
{
#ifdef Q_OS_WIN
    const QString fileName = baseName + QStringLiteral(".dll");
#else
    const QString fileName = baseName + QStringLiteral(".so");
#endif
    // Without an application object there is no folder of the program to look in; an empty
    // path then fails to load with a reason instead of searching the system's library paths.
    const QString dir =
        folder.isEmpty() && QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : folder;
    m_path = dir.isEmpty() ? QString() : QDir(dir).absoluteFilePath(fileName);
}

NativeLibrary& ProgramModule::library()
{
    std::lock_guard lock(m_mutex);
    if (!m_library) {
        m_library = std::make_unique<NativeLibrary>(m_path);
    }
    return *m_library;
}

}  // namespace veskar
