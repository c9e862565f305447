/*
 * Formats a system clock time as UTC text, from whole seconds for the calendar fields and a
 * millisecond remainder.
 */
#include "IsoTime.h"

#include <cstdio>
#include <ctime>

namespace veskar::standin {

std::string isoTime(TimePoint time)
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    long millis = static_cast<long>(ms % 1000);
    // Division rounds toward zero, so a time before 1970 leaves a negative remainder: -1 ms
    // becomes second -1 with 999 ms.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", parts.tm_year + 1900, parts.tm_mon + 1,
        parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, millis);
    return text;
}

}  // namespace veskar::standin
