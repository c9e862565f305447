#include "platform/win32/LoopbackTool.h"

#include "platform/win32/Win32Process.h"

namespace veskar::win32 {

std::string loopbackToolPath(const std::string& programFolder)
{
    std::string path = programFolder;
    if (!path.empty() && path.back() != '\\' && path.back() != '/') {
        path += '\\';
    }
    return path + kLoopbackToolName;
}

std::intptr_t runLoopbackTool(const std::string& programFolder)
{
    // The path is handed over as the file to run, apart from the (empty) parameters, so a folder
    // with spaces needs no quoting.
    return shellExecuteRunas(loopbackToolPath(programFolder), std::string());
}

}  // namespace veskar::win32
