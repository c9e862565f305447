#pragma once

#include <string>

namespace veskar {

/// Where the Linux helper daemon listens unless told otherwise: a daemon run by root in the
/// system's runtime folder, one run by a user in that user's runtime folder ($XDG_RUNTIME_DIR,
/// which only that user may enter). Empty for a user without a runtime folder.
inline std::string helperSocketPath(const std::string& serviceName, bool root, const std::string& runtimeFolder)
{
    if (root) {
        return "/run/" + serviceName + ".sock";
    }
    return runtimeFolder.empty() ? std::string() : runtimeFolder + "/" + serviceName + ".sock";
}

}  // namespace veskar
