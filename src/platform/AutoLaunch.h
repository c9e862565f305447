#pragma once

#include <QString>

#include <memory>

namespace veskar {

/// The per-user entry that starts the application when the user signs in to the system: the
/// Run value with its approval state in the registry on Windows, an XDG autostart file on
/// Linux. The entry's command is the executable's full path, quoted, without arguments.
class AutoLaunch {
public:
    virtual ~AutoLaunch() = default;

    /// True when the entry starts this executable and the user has not switched it off in the
    /// system's own list of start-up programs. An entry of an executable that has since moved
    /// elsewhere, or one whose command is not quoted, does not count.
    virtual bool isEnabled() const = 0;
    /// Writes the entry for this executable and marks it switched on. False when it could not
    /// be written.
    virtual bool enable() = 0;
    /// Removes the entry; removing an absent entry succeeds. False when it could not be
    /// removed.
    virtual bool disable() = 0;

    /// Brings the entry in line with `wanted`, writing only when it differs, so the setting
    /// wins over a change made in the system's list. False when the entry could not be
    /// changed.
    bool updateStatus(bool wanted);
};

/// The start-up entry of this operating system for the application `name` (its display name)
/// started from `executablePath`.
std::unique_ptr<AutoLaunch> createAutoLaunch(const QString& name, const QString& executablePath);

}  // namespace veskar
