#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::service {

/// The last lines of the core's standard error and the service's own failure texts, oldest
/// first. Each start of a core begins a new log, so that its owner reads nothing of the core
/// before. Safe to use from any thread.
class LogRing {
public:
    static constexpr std::size_t kCapacity = 100;

    LogRing();

    /// Appends the text with a line feed to the current log; the oldest entry goes when the ring
    /// is full.
    void pushLog(std::string_view text);
    /// The same, but only while `log` (what beginLog gave) is still the current log: the lines
    /// a core's reader still finds in the pipe after the next start go nowhere.
    void pushLogTo(std::uint64_t log, std::string_view text);
    /// Empties the ring and begins a new log; its number, for pushLogTo.
    std::uint64_t beginLog();
    /// Every entry, oldest first, joined with one line feed between entries.
    std::string readLogs() const;

private:
    /// The caller holds the lock.
    void append(std::string entry);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    std::uint64_t m_log = 0;
};

}  // namespace veskar::service
