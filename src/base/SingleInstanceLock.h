#pragma once

#include <QString>

#include <memory>

namespace veskar {

class ExclusiveFileLock;

/// Keeps a second instance of the application from running for the same home folder: an
/// exclusive lock on the lock file, held for the life of the process.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(QString lockFilePath);
    ~SingleInstanceLock();

    enum class Outcome {
        acquired,  ///< this process now holds the lock
        heldElsewhere,  ///< another instance runs for the same home folder
        failed,  ///< the folder or file could not be created, opened or locked
    };

    /// Takes the lock without waiting. Only `heldElsewhere` means another instance runs; a
    /// failure is a fault of its own that the user has to hear about.
    Outcome take();
    /// True when this process now holds the lock; false on any failure. Never waits.
    bool acquire() { return take() == Outcome::acquired; }
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<ExclusiveFileLock> m_lock;
};

/// The process-wide lock on `appPath().lockFilePath()`.
SingleInstanceLock& singleInstanceLock();

}  // namespace veskar
