/*
 * Decides by text alone whether a path names an entry directly in a given folder, under POSIX or
 * Windows rules. Both paths are checked for absolute form, cut into parts and compared part by
 * part; the file system is not asked, so links are not resolved. The named-file check builds on
 * the folder check and then compares the last part.
 */
#include "service/hub/TrustedPaths.h"

#include "service/hub/AsciiCase.h"

#include <vector>

namespace veskar::service {

namespace {

bool isSeparator(char c, PathRules rules)
{
    return c == '/' || (rules == PathRules::windows && c == '\\');
}

bool sameName(std::string_view a, std::string_view b, PathRules rules)
{
    return rules == PathRules::windows ? equalsIgnoringAsciiCase(a, b) : a == b;
}

// Windows rules need a drive letter, a colon and a separator: "C:\x" passes, while "C:x" and
// "\\host\share" do not.
bool isAbsolute(std::string_view path, PathRules rules)
{
    if (rules == PathRules::posix) {
        return !path.empty() && path.front() == '/';
    }
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
        path[1] == ':' && isSeparator(path[2], rules);
    return drive;
}

// The parts between separators; false when a part is empty (but a trailing one of the
// folder), "." or "..".
bool split(std::string_view path, PathRules rules, bool isFolder, std::vector<std::string_view>& parts)
{
    std::size_t start = 0;
    // A POSIX absolute path starts with the separator.
    if (rules == PathRules::posix) {
        start = 1;
    }
    // Runs one step past the last character so that the final part is closed as well.
    for (std::size_t i = start; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i], rules)) {
            continue;
        }
        const std::string_view part = path.substr(start, i - start);
        start = i + 1;
        if (part.empty()) {
            // Lets "/opt/cores/" count as "/opt/cores", and the folder "/" as no parts at all.
            if (isFolder && i == path.size()) {
                break;
            }
            if (rules == PathRules::posix && path == "/") {
                break;
            }
            return false;
        }
        if (part == "." || part == "..") {
            return false;
        }
        parts.push_back(part);
    }
    return true;
}

}  // namespace

PathRules nativePathRules()
{
#ifdef _WIN32
    return PathRules::windows;
#else
    return PathRules::posix;
#endif
}

bool isFileInFolder(std::string_view path, std::string_view folder, PathRules rules)
{
    if (!isAbsolute(path, rules) || !isAbsolute(folder, rules)) {
        return false;
    }
    std::vector<std::string_view> pathParts;
    std::vector<std::string_view> folderParts;
    if (!split(path, rules, false, pathParts) || !split(folder, rules, true, folderParts)) {
        return false;
    }
    // One part more than the folder means directly inside: against "/opt" (1 part), "/opt/a" has 2
    // and goes on, "/opt/a/b" has 3 and fails. It also guarantees that back() below has an
    // element.
    if (pathParts.size() != folderParts.size() + 1) {
        return false;
    }
    for (std::size_t i = 0; i < folderParts.size(); ++i) {
        if (!sameName(pathParts[i], folderParts[i], rules)) {
            return false;
        }
    }
    const std::string_view name = pathParts.back();
    // Past the drive, a colon names an alternate data stream of another file.
    return !(rules == PathRules::windows && name.find(':') != std::string_view::npos);
}

bool isNamedFileInFolder(std::string_view path, std::string_view folder, std::string_view name, PathRules rules)
{
    if (!isFileInFolder(path, folder, rules)) {
        return false;
    }
    std::size_t cut = path.size();
    while (cut > 0 && !isSeparator(path[cut - 1], rules)) {
        --cut;
    }
    return sameName(path.substr(cut), name, rules);
}

std::string parentFolder(std::string_view path, PathRules rules)
{
    std::size_t cut = path.size();
    while (cut > 0 && !isSeparator(path[cut - 1], rules)) {
        --cut;
    }
    // Drops the separator unless it is the very first character: "/opt/core" gives "/opt", but
    // "/core" gives "/". A path without a separator gives an empty folder.
    if (cut > 1) {
        --cut;
    }
    std::string folder(path.substr(0, cut));
    // "C:\core.exe" has been cut to "C:" here; the separator is put back because isAbsolute
    // rejects a bare drive.
    if (rules == PathRules::windows && folder.size() == 2 && folder[1] == ':') {
        folder.push_back('\\');
    }
    return folder;
}

}  // namespace veskar::service
