#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// Looks at and ends other processes by identifier.
namespace ProcessControl {

/// The full path of a running process's executable, or nothing when it is not running or
/// cannot be queried.
std::optional<QString> imagePath(qint64 pid);

/// Ends the process only when its executable is `expectedImage`: an identifier recorded
/// earlier may since belong to an unrelated program. True when it was ended.
bool endIfImage(qint64 pid, const QString& expectedImage);

}  // namespace ProcessControl

}  // namespace veskar
