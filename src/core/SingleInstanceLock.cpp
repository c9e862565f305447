#include "core/SingleInstanceLock.h"

#include "core/AppPath.h"
#include "platform/ExclusiveFileLock.h"

#include <QDir>
#include <QFileInfo>

namespace veskar {

SingleInstanceLock::SingleInstanceLock(QString lockFilePath) : m_path(std::move(lockFilePath))
{ }

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::acquire()
{
    if (m_lock) {
        return true;
    }
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        return false;
    }
    m_lock = ExclusiveFileLock::tryAcquire(m_path);
    return m_lock != nullptr;
}

SingleInstanceLock& singleInstanceLock()
{
    // Never destroyed: the lock must outlive every other static until the process ends.
    static auto* instance = new SingleInstanceLock(appPath().lockFilePath());
    return *instance;
}

}  // namespace veskar
