#pragma once

#include <QDateTime>

#include <chrono>
#include <optional>

namespace veskar {

/// Refuses an action that comes within a short gap of the last accepted one, so repeated taps
/// on refresh, create, reply or close send one request. The time is taken when an action is
/// accepted, whatever becomes of it afterwards.
class ActionGuard {
public:
    explicit ActionGuard(std::chrono::milliseconds gap = std::chrono::seconds(2)) : m_gap(gap) { }

    /// Whether an action may start at `now`; when it may, `now` becomes the last start.
    bool tryStart(const QDateTime& now);
    std::optional<QDateTime> lastStart() const { return m_last; }

private:
    std::chrono::milliseconds m_gap;
    std::optional<QDateTime> m_last;
};

}  // namespace veskar
