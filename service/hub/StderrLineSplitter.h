#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace veskar {

/// Cuts the byte stream of a core's standard error into log lines: a line ends at a line
/// feed, which is dropped together with one carriage return before it. Bytes that are not
/// valid UTF-8 become replacement characters, so a stray byte never silences the log.
class StderrLineSplitter {
public:
    /// Adds bytes as read; gives the lines they complete.
    std::vector<std::string> feed(std::string_view bytes);
    /// At the end of the stream: the bytes after the last line feed as one line, if any.
    std::vector<std::string> finish();

private:
    std::string m_pending;
};

}  // namespace veskar
