/*
 * Builds and judges the raw values behind a start-up entry, without registry access, so writing
 * and checking share one idea of the quoted command.
 */
#include "platform/win32/StartupApproval.h"

namespace veskar::win32 {

std::string runCommandFor(std::string_view executablePath)
{
    std::string command;
    command.reserve(executablePath.size() + 2);
    command += '"';
    command += executablePath;
    command += '"';
    return command;
}

bool approvalAllowsStart(const std::optional<std::vector<std::uint8_t>>& approval)
{
    // Only the lowest bit decides: a first byte of 2 allows the start, 3 blocks it.
    return !approval || approval->size() < 2 || ((*approval)[0] & 1u) == 0;
}

bool startupEntryEnabled(const std::optional<std::string>& runValue,
    const std::optional<std::vector<std::uint8_t>>& approval, std::string_view executablePath)
{
    return runValue && *runValue == runCommandFor(executablePath) && approvalAllowsStart(approval);
}

std::vector<std::uint8_t> enabledApprovalValue()
{
    std::vector<std::uint8_t> value(12, 0);
    value[0] = 2;
    return value;
}

}  // namespace veskar::win32
