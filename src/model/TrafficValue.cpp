/*
 * Turns a byte count into a number and a unit for display. trafficValueShow picks the unit and
 * scales the count; showValue and showUnit each call it anew, and show and toString join their
 * results.
 */
#include "model/TrafficValue.h"

#include "model/NumExt.h"

namespace veskar {

TrafficValueShow TrafficValue::trafficValueShow() const
{
    constexpr qint64 kKb = 1024;
    constexpr qint64 kMb = kKb * 1024;
    constexpr qint64 kGb = kMb * 1024;
    constexpr qint64 kTb = kGb * 1024;
    const auto b = static_cast<double>(m_value);
    // Units are tried from the largest down, so the first match is the right one: 1536 fails TB,
    // GB and MB, then gives 1536 / 1024 = 1.5 KB.
    if (m_value > kTb) {
        return {b / static_cast<double>(kTb), TrafficUnit::TB};
    }
    if (m_value > kGb) {
        return {b / static_cast<double>(kGb), TrafficUnit::GB};
    }
    if (m_value > kMb) {
        return {b / static_cast<double>(kMb), TrafficUnit::MB};
    }
    if (m_value > kKb) {
        return {b / static_cast<double>(kKb), TrafficUnit::KB};
    }
    // Zero and negative counts also end here, as they exceed no threshold: -2048 stays -2048 B.
    return {b, TrafficUnit::B};
}

QString TrafficValue::fixed(double value)
{
    return NumExt::fixed(value);
}

QString TrafficValue::unitName(TrafficUnit unit)
{
    switch (unit) {
    case TrafficUnit::B:
        return QStringLiteral("B");
    case TrafficUnit::KB:
        return QStringLiteral("KB");
    case TrafficUnit::MB:
        return QStringLiteral("MB");
    case TrafficUnit::GB:
        return QStringLiteral("GB");
    case TrafficUnit::TB:
        return QStringLiteral("TB");
    }
    // Reached only by a value that is not a named unit.
    return {};
}

QString TrafficValue::showValue() const
{
    return fixed(trafficValueShow().value);
}

QString TrafficValue::showUnit() const
{
    return unitName(trafficValueShow().unit);
}

QString TrafficValue::show() const
{
    return showValue() + QLatin1Char(' ') + showUnit();
}

QString TrafficValue::toString() const
{
    return showValue() + showUnit();
}

}  // namespace veskar
