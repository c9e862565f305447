/*
 * Ties the start-up rules to the current user's registry: one name addresses both the Run value
 * and the approval value. Nothing is cached, so each query reads the registry again.
 */
#include "platform/win32/StartupEntry.h"

#include "platform/win32/StartupApproval.h"
#include "platform/win32/UserRegistry.h"

namespace veskar::win32 {

StartupEntry::StartupEntry(std::string name, std::string executablePath)
    : m_name(std::move(name)), m_executablePath(std::move(executablePath))
{ }

bool StartupEntry::isEnabled() const
{
    return startupEntryEnabled(UserRegistry::readText(kRunKey, m_name),
        UserRegistry::readBinary(kStartupApprovedRunKey, m_name), m_executablePath);
}

bool StartupEntry::enable()
{
    // Both results are stored before they are combined, so the second write is tried even if the
    // first fails.
    const bool run = UserRegistry::writeText(kRunKey, m_name, runCommandFor(m_executablePath));
    const bool approval = UserRegistry::writeBinary(kStartupApprovedRunKey, m_name, enabledApprovalValue());
    return run && approval;
}

bool StartupEntry::disable()
{
    const bool run = UserRegistry::removeValue(kRunKey, m_name);
    const bool approval = UserRegistry::removeValue(kStartupApprovedRunKey, m_name);
    return run && approval;
}

}  // namespace veskar::win32
