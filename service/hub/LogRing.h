#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace veskar::service {

/// The last lines of the core's standard error and the service's own failure texts, oldest
/// first. Safe to use from any thread.
class LogRing {
public:
    static constexpr std::size_t kCapacity = 100;

    LogRing();

    /// Appends the text with a line feed; the oldest entry goes when the ring is full.
    void pushLog(std::string_view text);
    /// Every entry, oldest first, joined with one line feed between entries.
    std::string readLogs() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_entries;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
};

}  // namespace veskar::service
