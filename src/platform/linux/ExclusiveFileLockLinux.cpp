#include "platform/ExclusiveFileLock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace veskar {

std::unique_ptr<ExclusiveFileLock> ExclusiveFileLock::tryAcquire(const QString& path, LockRefusal* refusal)
{
    const auto refuse = [refusal](LockRefusal why) {
        if (refusal) {
            *refusal = why;
        }
        return nullptr;
    };
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return refuse(LockRefusal::failed);
    }
    // An open-file-description lock belongs to this descriptor, not to the process, so a
    // second attempt from the same process is refused too; l_len 0 reaches past the end.
    struct flock lock { };
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(error == EAGAIN || error == EACCES ? LockRefusal::heldElsewhere : LockRefusal::failed);
    }
    return std::unique_ptr<ExclusiveFileLock>(new ExclusiveFileLock(fd));
}

ExclusiveFileLock::~ExclusiveFileLock()
{
    ::close(static_cast<int>(m_handle));
}

}  // namespace veskar
