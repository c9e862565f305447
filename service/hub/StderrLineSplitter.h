#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::service {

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

/// Reads a core's standard error to its end and hands every line to `sink`. `read` fills the
/// buffer and gives how many bytes it read; 0 ends the stream (a read failure included).
void forwardStderrLines(const std::function<std::size_t(char* buffer, std::size_t size)>& read,
    const std::function<void(std::string line)>& sink);

}  // namespace veskar::service
