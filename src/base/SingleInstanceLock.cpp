/*
 * Takes the lock file once and tells a lock held elsewhere from a plain failure.
 */
#include "base/SingleInstanceLock.h"

#include "base/AppPath.h"
#include "platform/ExclusiveFileLock.h"

#include <QDir>
#include <QFileInfo>

namespace veskar {

SingleInstanceLock::SingleInstanceLock(QString lockFilePath) : m_path(std::move(lockFilePath))
{ }

SingleInstanceLock::~SingleInstanceLock() = default;

SingleInstanceLock::Outcome SingleInstanceLock::take()
{
    // A repeated call succeeds without trying the file again.
    if (m_lock) {
        return Outcome::acquired;
    }
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        return Outcome::failed;
    }
    // Starts as failed, so only a refusal explicitly reported as heldElsewhere counts as another
    // instance.
    LockRefusal refusal = LockRefusal::failed;
    m_lock = ExclusiveFileLock::tryAcquire(m_path, &refusal);
    if (m_lock) {
        return Outcome::acquired;
    }
    return refusal == LockRefusal::heldElsewhere ? Outcome::heldElsewhere : Outcome::failed;
}

SingleInstanceLock& singleInstanceLock()
{
    // Never destroyed: the lock must outlive every other static until the process ends.
    static auto* instance = new SingleInstanceLock(appPath().lockFilePath());
    return *instance;
}

}  // namespace veskar
