/*
 * Holds a lock on a file for as long as an object lives; `tryAcquire` either returns the owner of
 * the locked handle or reports why it could not.
 */
#include "platform/ExclusiveFileLock.h"

#include <windows.h>

namespace veskar {

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::tryAcquire(const QString& path, LockRefusal* refusal)
{
    const auto refuse = [refusal](DWORD error) {
        if (refusal) {
            // Another process holding the lock shows as a lock or sharing violation.
            const bool held = error == ERROR_LOCK_VIOLATION || error == ERROR_SHARING_VIOLATION;
            *refusal = held ? LockRefusal::heldElsewhere : LockRefusal::failed;
        }
        return nullptr;
    };
    const std::wstring native = path.toStdWString();
    // Sharing read and write lets a second process open the file too, so contention normally shows
    // at the lock call below.
    HANDLE file = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return refuse(GetLastError());
    }
    OVERLAPPED at{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at)) {
        // The error is saved first because CloseHandle may overwrite it.
        const DWORD error = GetLastError();
        CloseHandle(file);
        return refuse(error);
    }
    return std::unique_ptr<ExclusiveFileLock>(new ExclusiveFileLock(reinterpret_cast<qintptr>(file)));
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    // Closing the handle also releases the lock.
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

}  // namespace veskar
