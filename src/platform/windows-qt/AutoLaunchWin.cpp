/*
 * Backs the application's launch-at-login switch on Windows by forwarding each call to a
 * `StartupEntry`, which is built once from the name and executable path.
 */
#include "platform/AutoLaunch.h"

#include "platform/win32/StartupEntry.h"

#include <QDir>

namespace veskar {

namespace {

// The Run value and its approval in the current user's registry.
class WindowsAutoLaunch final : public AutoLaunch {
public:
    // Qt paths use forward slashes; the entry gets the path with backslashes, as UTF-8.
    WindowsAutoLaunch(const QString& name, const QString& executablePath)
        : m_entry(name.toStdString(), QDir::toNativeSeparators(executablePath).toStdString())
    { }

    bool isEnabled() const override { return m_entry.isEnabled(); }
    bool enable() override { return m_entry.enable(); }
    bool disable() override { return m_entry.disable(); }

private:
    win32::StartupEntry m_entry;
};

}  // namespace

std::unique_ptr<AutoLaunch> createAutoLaunch(const QString& name, const QString& executablePath)
{
    return std::make_unique<WindowsAutoLaunch>(name, executablePath);
}

}  // namespace veskar
