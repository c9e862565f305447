/*
 * Stores entries in a fixed vector used as a ring: m_first is the slot of the oldest entry,
 * m_count the number in use, and both change only under the mutex.
 */
#include "service/hub/LogRing.h"

namespace veskar::service {

namespace {

std::string entryOf(std::string_view text)
{
    std::string entry;
    entry.reserve(text.size() + 1);
    entry.append(text);
    entry.push_back('\n');
    return entry;
}

}  // namespace

LogRing::LogRing() : m_entries(kCapacity)
{ }

void LogRing::pushLog(std::string_view text)
{
    std::string entry = entryOf(text);
    const std::lock_guard lock(m_mutex);
    append(std::move(entry));
}

void LogRing::pushLogTo(std::uint64_t log, std::string_view text)
{
    std::string entry = entryOf(text);
    const std::lock_guard lock(m_mutex);
    if (log == m_log) {
        append(std::move(entry));
    }
}

std::uint64_t LogRing::beginLog()
{
    const std::lock_guard lock(m_mutex);
    for (std::string& entry : m_entries) {
        // The swap hands the old entry's memory back, which clear() need not do.
        std::string().swap(entry);
    }
    m_first = 0;
    m_count = 0;
    return ++m_log;
}

void LogRing::append(std::string entry)
{
    if (m_count == kCapacity) {
        // The oldest slot is reused: with m_first at 99, the new entry lands there and m_first
        // wraps to 0.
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
        // Entries end in their own line feed, so this one shows as a blank line between them.
        if (i > 0) {
            text.push_back('\n');
        }
        text += m_entries[(m_first + i) % kCapacity];
    }
    return text;
}

}  // namespace veskar::service
