/*
 * Keeps the open connections by id and counts their traffic, in total and per second. Bytes come
 * in through countUpload() and countDownload(), which call advance() first so that they land in
 * the right second; lastSecondTraffic() reads the second before the current one. Totals are kept
 * apart from the entries, so they outlast a connection's removal.
 */
#include "ConnectionRegistry.h"

#include <cstdio>
#include <random>

namespace veskar::standin {

// Gives a random UUID of version 4. The masks fix the version digit to 4 and the top two bits of
// `low` to 10, so the fourth group starts with 8, 9, a or b. The text takes 36 characters and a
// terminator.
std::string randomId()
{
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uint64_t high = engine();
    std::uint64_t low = engine();
    high = (high & ~0xf000ULL) | 0x4000ULL;
    low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
    char text[40];
    std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
        static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
        static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffULL));
    return text;
}

ConnectionRegistry::ConnectionRegistry(Clock clock) : m_clock(std::move(clock))
{
    advance();
}

void ConnectionRegistry::advance()
{
    auto second = std::chrono::duration_cast<std::chrono::seconds>(m_clock().time_since_epoch()).count();
    if (second == m_second)
        return;
    // Bytes counted in second 100 are the last second's at 101. If the next call comes at 102,
    // second 101 had no traffic and the result is 0.
    bool next = second == m_second + 1;
    m_lastUp = next ? m_secondUp : 0;
    m_lastDown = next ? m_secondDown : 0;
    m_secondUp = m_secondDown = 0;
    m_second = second;
}

std::shared_ptr<ConnectionEntry> ConnectionRegistry::add(ConnectionEntry entry)
{
    entry.id = randomId();
    auto shared = std::make_shared<ConnectionEntry>(std::move(entry));
    m_connections[shared->id] = shared;
    return shared;
}

void ConnectionRegistry::remove(const std::string& id)
{
    m_connections.erase(id);
}

bool ConnectionRegistry::close(const std::string& id)
{
    auto it = m_connections.find(id);
    if (it == m_connections.end())
        return false;
    // The copy keeps the entry alive after the erase. A callback that calls remove() for this id
    // then finds nothing left to do.
    auto entry = it->second;
    m_connections.erase(it);
    if (entry->close)
        entry->close();
    return true;
}

void ConnectionRegistry::closeAll()
{
    // The callbacks run over a map of their own, so they can change m_connections without
    // disturbing this loop.
    auto all = std::move(m_connections);
    m_connections.clear();
    for (auto& [id, entry] : all) {
        if (entry->close)
            entry->close();
    }
}

void ConnectionRegistry::countUpload(ConnectionEntry& entry, std::size_t bytes)
{
    entry.upload += static_cast<std::int64_t>(bytes);
    if (!entry.countedInTotals)
        return;
    advance();
    m_totalUp += static_cast<std::int64_t>(bytes);
    m_secondUp += static_cast<std::int64_t>(bytes);
}

void ConnectionRegistry::countDownload(ConnectionEntry& entry, std::size_t bytes)
{
    entry.download += static_cast<std::int64_t>(bytes);
    if (!entry.countedInTotals)
        return;
    advance();
    m_totalDown += static_cast<std::int64_t>(bytes);
    m_secondDown += static_cast<std::int64_t>(bytes);
}

nlohmann::json ConnectionRegistry::connectionJson(const ConnectionEntry& entry)
{
    return {{"id", entry.id}, {"upload", entry.upload}, {"download", entry.download}, {"start", isoTime(entry.start)},
        {"metadata", entry.metadata}, {"chains", entry.chains}, {"rule", entry.rule},
        {"rulePayload", entry.rulePayload}};
}

nlohmann::json ConnectionRegistry::connectionsJson() const
{
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, entry] : m_connections)
        list.push_back(connectionJson(*entry));
    return {{"downloadTotal", m_totalDown}, {"uploadTotal", m_totalUp}, {"connections", list}};
}

nlohmann::json ConnectionRegistry::lastSecondTraffic()
{
    // Without this, an idle period would keep showing the old numbers.
    advance();
    return {{"up", m_lastUp}, {"down", m_lastDown}};
}

nlohmann::json ConnectionRegistry::totalTraffic() const
{
    return {{"up", m_totalUp}, {"down", m_totalDown}};
}

void ConnectionRegistry::resetTraffic()
{
    // The counters inside the entries are kept.
    m_totalUp = m_totalDown = m_secondUp = m_secondDown = m_lastUp = m_lastDown = 0;
}

}  // namespace veskar::standin
