#pragma once

#include "IsoTime.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace veskar::standin {

/// One live connection of the mixed listener.
struct ConnectionEntry {
    std::string id;
    nlohmann::json metadata;
    std::vector<std::string> chains;
    std::string rule;
    std::string rulePayload;
    TimePoint start;
    std::int64_t upload = 0;
    std::int64_t download = 0;
    bool countedInTotals = true;
    std::function<void()> close;  // ends the connection (closes both sockets)
};

/// The live connections and the byte counters of the mixed listener.
class ConnectionRegistry {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit ConnectionRegistry(Clock clock = [] { return std::chrono::steady_clock::now(); });

    /// Registers a connection and gives it a fresh identifier.
    std::shared_ptr<ConnectionEntry> add(ConnectionEntry entry);
    void remove(const std::string& id);
    /// Closes one connection; false when there is none with that identifier.
    bool close(const std::string& id);
    void closeAll();

    void countUpload(ConnectionEntry& entry, std::size_t bytes);
    void countDownload(ConnectionEntry& entry, std::size_t bytes);

    /// {"downloadTotal", "uploadTotal", "connections": [...]} of the live connections.
    nlohmann::json connectionsJson() const;
    /// One connection's report.
    static nlohmann::json connectionJson(const ConnectionEntry& entry);
    /// {"up", "down"}: bytes moved in the last whole second; asking twice gives the same.
    nlohmann::json lastSecondTraffic();
    /// {"up", "down"}: bytes moved since the start or the last reset.
    nlohmann::json totalTraffic() const;
    void resetTraffic();
    std::size_t size() const { return m_connections.size(); }

private:
    /// Moves the per-second counters on to the second of now.
    void advance();

    Clock m_clock;
    std::map<std::string, std::shared_ptr<ConnectionEntry>> m_connections;
    std::int64_t m_totalUp = 0;
    std::int64_t m_totalDown = 0;
    std::int64_t m_second = 0;  // the second the current counters belong to
    std::int64_t m_secondUp = 0;
    std::int64_t m_secondDown = 0;
    std::int64_t m_lastUp = 0;  // the whole second before it
    std::int64_t m_lastDown = 0;
};

/// A random identifier in the form of a version-4 UUID.
std::string randomId();

}  // namespace veskar::standin
