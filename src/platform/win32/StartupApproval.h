#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::win32 {

/// The current user's key whose values start programs at sign-in.
inline constexpr std::string_view kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
/// Where the system's list of start-up programs records whether the user switched an entry of
/// the Run key off.
inline constexpr std::string_view kStartupApprovedRunKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

/// The Run value for an executable: its full path in double quotes, so a path with blanks
/// cannot be read as a shorter program followed by arguments.
std::string runCommandFor(std::string_view executablePath);

/// Whether an approval value lets the entry start: absent, shorter than 2 bytes, or with the
/// lowest bit of the first byte clear (the user has not switched it off).
bool approvalAllowsStart(const std::optional<std::vector<std::uint8_t>>& approval);

/// Whether the entry starts this executable: the Run value equals its quoted path exactly and
/// the approval allows it. An unquoted path does not count, so it is written again quoted.
bool startupEntryEnabled(const std::optional<std::string>& runValue,
    const std::optional<std::vector<std::uint8_t>>& approval, std::string_view executablePath);

/// The approval value that marks an entry switched on: 12 bytes, the first 2, the rest 0.
std::vector<std::uint8_t> enabledApprovalValue();

}  // namespace veskar::win32
