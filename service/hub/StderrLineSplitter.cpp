/*
 * Turns raw bytes from a core's standard error into complete UTF-8 lines. The forwarding loop
 * feeds each read to one splitter, hands on the lines it completes and, after a read of 0, flushes
 * the unfinished remainder. Unfinished bytes wait in the splitter between calls, so a line may
 * span many reads.
 */
#include "service/hub/StderrLineSplitter.h"

#include "brand/Brand.h"

namespace veskar::service {

namespace {

std::string toValidUtf8(std::string_view bytes)
{
    return utf16ToUtf8(utf8ToUtf16(bytes));
}

}  // namespace

std::vector<std::string> StderrLineSplitter::feed(std::string_view bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') {
            continue;
        }
        // Joining comes before the carriage return check and the conversion because of read
        // boundaries: "a\r" followed by "\nb" gives "a" and leaves "b" pending, and a character
        // cut between two reads is converted whole.
        m_pending.append(bytes.substr(start, i - start));
        if (!m_pending.empty() && m_pending.back() == '\r') {
            m_pending.pop_back();
        }
        lines.push_back(toValidUtf8(m_pending));
        m_pending.clear();
        start = i + 1;
    }
    m_pending.append(bytes.substr(start));
    return lines;
}

std::vector<std::string> StderrLineSplitter::finish()
{
    std::vector<std::string> lines;
    if (!m_pending.empty()) {
        lines.push_back(toValidUtf8(m_pending));
        m_pending.clear();
    }
    return lines;
}

void forwardStderrLines(const std::function<std::size_t(char* buffer, std::size_t size)>& read,
    const std::function<void(std::string line)>& sink)
{
    StderrLineSplitter splitter;
    char buffer[8192];
    while (const std::size_t n = read(buffer, sizeof buffer)) {
        for (auto& line : splitter.feed(std::string_view(buffer, n))) {
            sink(std::move(line));
        }
    }
    for (auto& line : splitter.finish()) {
        sink(std::move(line));
    }
}

}  // namespace veskar::service
