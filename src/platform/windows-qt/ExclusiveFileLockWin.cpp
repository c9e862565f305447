#include "platform/ExclusiveFileLock.h"

#include <windows.h>

namespace veskar {

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::tryAcquire(const QString& path)
{
    const std::wstring native = path.toStdWString();
    HANDLE file = CreateFileW(native.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    OVERLAPPED at{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &at)) {
        CloseHandle(file);
        return nullptr;
    }
    return std::unique_ptr<ExclusiveFileLock>(new ExclusiveFileLock(reinterpret_cast<qintptr>(file)));
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

}  // namespace veskar
