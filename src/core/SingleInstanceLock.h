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

    /// True when this process now holds the lock; false on any failure (folder not creatable,
    /// file not openable, lock held elsewhere). Never waits.
    bool acquire();

private:
    QString m_path;
    std::unique_ptr<ExclusiveFileLock> m_lock;
};

/// The process-wide lock on `appPath().lockFilePath()`.
SingleInstanceLock& singleInstanceLock();

}  // namespace veskar
