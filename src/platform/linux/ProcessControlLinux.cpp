/*
 * Looks up the program file behind a process id through the /proc exe link, and kills a process
 * after comparing that file with an expected one.
 */
#include "platform/ProcessControl.h"

#include <QFileInfo>

#include <csignal>

namespace veskar::ProcessControl {

std::optional<QString> imagePath(qint64 pid)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    const QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    // Empty when the process is gone or its link may not be read.
    if (target.isEmpty()) {
        return std::nullopt;
    }
    return target;
}

bool endIfImage(qint64 pid, const QString& expectedImage)
{
    const auto image = imagePath(pid);
    if (!image || QFileInfo(*image).canonicalFilePath() != QFileInfo(expectedImage).canonicalFilePath()) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

}  // namespace veskar::ProcessControl
