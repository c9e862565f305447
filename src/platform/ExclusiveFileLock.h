#pragma once

#include <QString>

#include <memory>

namespace veskar {

/// Why a lock was not taken.
enum class LockRefusal {
    heldElsewhere,  ///< another holder has the lock
    failed,  ///< the file could not be created, opened or locked for another reason
};

/// An exclusive operating-system lock over a whole file, held until the object is destroyed or
/// the process ends (also by a crash: the system then releases it).
class ExclusiveFileLock {
public:
    /// Opens the file for writing (creating it, emptying it) and locks all of it without
    /// waiting. Nothing when another holder has it or the file cannot be opened; `refusal`
    /// (when given) then says which.
    static std::unique_ptr<ExclusiveFileLock> tryAcquire(const QString& path, LockRefusal* refusal = nullptr);

    ~ExclusiveFileLock();
    ExclusiveFileLock(const ExclusiveFileLock&) = delete;
    ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

private:
    explicit ExclusiveFileLock(qintptr handle) : m_handle(handle) { }
    qintptr m_handle;
};

}  // namespace veskar
