#include "service/hub/LogRing.h"

namespace veskar::service {

LogRing::LogRing() : m_entries(kCapacity)
{ }

void LogRing::pushLog(std::string_view text)
{
    std::string entry;
    entry.reserve(text.size() + 1);
    entry.append(text);
    entry.push_back('\n');
    const std::lock_guard lock(m_mutex);
    if (m_count == kCapacity) {
        m_entries[m_first] = std::move(entry);
        m_first = (m_first + 1) % kCapacity;
    } else {
        m_entries[(m_first + m_count) % kCapacity] = std::move(entry);
        ++m_count;
    }
}

std::string LogRing::readLogs() const
{
    const std::lock_guard lock(m_mutex);
    std::string text;
    for (std::size_t i = 0; i < m_count; ++i) {
        if (i > 0) {
            text.push_back('\n');
        }
        text += m_entries[(m_first + i) % kCapacity];
    }
    return text;
}

}  // namespace veskar::service
