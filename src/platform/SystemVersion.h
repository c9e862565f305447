#pragma once

namespace veskar {

/// The major version number of Windows, as the system reports it (Windows 11 reports 10, like
/// the system's own device information). 0 where the system gives none, as on Linux.
int systemMajorVersion();

}  // namespace veskar
