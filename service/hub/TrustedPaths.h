#pragma once

#include <string>
#include <string_view>

namespace veskar::service {

enum class PathRules {
    posix,  ///< "/" separates, names compare exactly
    windows,  ///< "\" and "/" separate, names compare without regard to ASCII case
};

/// The rules of the system this program runs on.
PathRules nativePathRules();

/// Whether path names an entry directly inside folder. Both must be absolute; a path with
/// empty, "." or ".." parts (or, on Windows, a ":" in the file name, which names a stream)
/// is never inside.
bool isFileInFolder(std::string_view path, std::string_view folder, PathRules rules);

/// Whether path is the file called name directly inside folder.
bool isNamedFileInFolder(std::string_view path, std::string_view folder, std::string_view name, PathRules rules);

/// The folder part of a file path (up to its last separator).
std::string parentFolder(std::string_view path, PathRules rules);

}  // namespace veskar::service
