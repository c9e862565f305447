/*
 * Builds a Windows command line by quoting the argument so that splitting gives it back unchanged;
 * the path is only enclosed in quotes.
 */
#include "service/hub/CoreCommandLine.h"

namespace veskar::service {

std::string quoteWindowsArgument(std::string_view arg)
{
    const bool enclose = arg.empty() || arg.find_first_of(" \t") != std::string_view::npos;
    std::string out;
    if (enclose) {
        out.push_back('"');
    }
    std::size_t backslashes = 0;
    for (const char c : arg) {
        // Backslashes are held back because their number depends on what follows: one before a
        // double quote becomes three, one before a letter stays one.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out.push_back(c);
    }
    // Only a closing quote makes trailing backslashes special, so they are doubled just when the
    // argument is enclosed.
    out.append(enclose ? backslashes * 2 : backslashes, '\\');
    if (enclose) {
        out.push_back('"');
    }
    return out;
}

std::string coreCommandLine(std::string_view path, std::string_view arg)
{
    const std::string quotedArg = quoteWindowsArgument(arg);
    std::string line;
    line.reserve(path.size() + quotedArg.size() + 3);
    line.push_back('"');
    line.append(path);
    line.append("\" ");
    line.append(quotedArg);
    return line;
}

}  // namespace veskar::service
