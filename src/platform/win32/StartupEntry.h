#pragma once

#include <string>

namespace veskar::win32 {

/// The current user's start-up entry of one executable: a Run value named after the
/// application and its state in the system's list of start-up programs. Windows only.
class StartupEntry {
public:
    /// `name` names both registry values; `executablePath` is the executable's full path
    /// (UTF-8).
    StartupEntry(std::string name, std::string executablePath);

    /// The Run value holds this executable's quoted path and the user has not switched the
    /// entry off.
    bool isEnabled() const;
    /// Writes the quoted path and marks the entry switched on. False when a value could not
    /// be written.
    bool enable();
    /// Removes both values where present. False when a present value could not be removed.
    bool disable();

private:
    std::string m_name;
    std::string m_executablePath;
};

}  // namespace veskar::win32
