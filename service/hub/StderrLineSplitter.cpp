#include "service/hub/StderrLineSplitter.h"

#include "brand/Brand.h"

namespace veskar {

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

}  // namespace veskar
