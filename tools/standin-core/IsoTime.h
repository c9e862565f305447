#pragma once

#include <chrono>
#include <string>

namespace veskar::standin {

using TimePoint = std::chrono::system_clock::time_point;

/// ISO-8601 text in UTC with milliseconds, e.g. "2026-01-02T03:04:05.678Z".
std::string isoTime(TimePoint time);

}  // namespace veskar::standin
