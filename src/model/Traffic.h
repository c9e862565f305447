#pragma once

#include "model/Json.h"
#include "model/TrafficValue.h"

#include <QString>

namespace veskar {

class Clock;

/// One traffic sample. Samples taken in different milliseconds differ even with equal counts.
struct Traffic {
    qint64 id = 0;  ///< creation time in milliseconds since the epoch
    TrafficValue up;
    TrafficValue down;

    /// A sample stamped now.
    static Traffic make(qint64 up, qint64 down, const Clock& clock);
    /// From the core's reply {"up": n, "down": n}; missing keys give 0.
    template<class J> static Traffic fromMap(const J& object, const Clock& clock);
    static Traffic fromMap(const OrderedJson& object);

    /// up "↑ " down "↓".
    QString toString() const;

    bool operator==(const Traffic&) const = default;
};

}  // namespace veskar
