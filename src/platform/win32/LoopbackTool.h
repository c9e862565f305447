#pragma once

#include <cstdint>
#include <string>

namespace veskar::win32 {

/// The loopback tool: an outside Windows program shipped beside ours that lets packaged apps
/// reach the local proxy. Only its file name and place are ours to know.
inline constexpr const char* kLoopbackToolName = "EnableLoopback.exe";

/// The tool's path in `programFolder` (the folder of the running program, UTF-8).
std::string loopbackToolPath(const std::string& programFolder);

/// Starts the tool from `programFolder` elevated (Windows asks the user), without parameters.
/// Returns ShellExecuteW's code: above 32 when it started; a missing tool or a refused elevation
/// give 32 or less (0 on systems other than Windows).
std::intptr_t runLoopbackTool(const std::string& programFolder);

}  // namespace veskar::win32
