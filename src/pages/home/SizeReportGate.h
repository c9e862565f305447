#pragma once

#include <QtGlobal>

#include <chrono>
#include <optional>

namespace veskar {

class Clock;

/// Lets the navigation bar report its size at most once per interval: the bar is rebuilt on
/// every change of the home state, and each report moves the toast layer.
class SizeReportGate {
public:
    explicit SizeReportGate(const Clock& clock, std::chrono::milliseconds interval = std::chrono::milliseconds(100));

    /// Whether a report may go out now (and then the interval starts again). The interval
    /// first starts when the gate is first asked, so the very first build reports nothing.
    bool pass();
    /// How long until the gate passes again (zero when it would pass now).
    std::chrono::milliseconds remaining() const;

private:
    const Clock& m_clock;
    std::chrono::milliseconds m_interval;
    std::optional<qint64> m_last;
};

}  // namespace veskar
