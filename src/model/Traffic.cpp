/*
 * Builds time-stamped traffic samples from two counts or from the core's reply, and renders them
 * as text. The fromMap overloads end in make, which takes the id from the clock it is given.
 */
#include "model/Traffic.h"

#include "platform/Clock.h"

namespace veskar {

Traffic Traffic::make(qint64 up, qint64 down, const Clock& clock)
{
    return Traffic{clock.nowMs(), TrafficValue(up), TrafficValue(down)};
}

template<class J> Traffic Traffic::fromMap(const J& object, const Clock& clock)
{
    return json::inRecord("Traffic", [&] {
        json::requireObject(object, "Traffic");
        return make(json::int64Or(object, "up", 0), json::int64Or(object, "down", 0), clock);
    });
}
template Traffic Traffic::fromMap(const nlohmann::json&, const Clock&);
template Traffic Traffic::fromMap(const OrderedJson&, const Clock&);

Traffic Traffic::fromMap(const OrderedJson& object)
{
    // The second argument selects the template above, so this does not call itself.
    return fromMap(object, SystemClock::instance());
}

QString Traffic::toString() const
{
    return up.toString() + QStringLiteral("↑ ") + down.toString() + QStringLiteral("↓");
}

}  // namespace veskar
