/*
 * Adapts Qt types to the Win32 process functions. Both entry points reject identifiers of zero or
 * less before the unsigned cast, which would turn -1 into 4294967295.
 */
#include "platform/ProcessControl.h"

#include "platform/win32/Win32Process.h"

namespace veskar::ProcessControl {

std::optional<QString> imagePath(qint64 pid)
{
    if (pid <= 0) {
        return std::nullopt;
    }
    const auto image = win32::processImagePath(static_cast<std::uint32_t>(pid));
    if (!image) {
        return std::nullopt;
    }
    return QString::fromStdString(*image);
}

bool endIfImage(qint64 pid, const QString& expectedImage)
{
    return pid > 0 && win32::endProcessIfImage(static_cast<std::uint32_t>(pid), expectedImage.toStdString());
}

}  // namespace veskar::ProcessControl
