#pragma once

#include <QString>

namespace veskar {

enum class TrafficUnit { B, KB, MB, GB, TB };

/// A byte count scaled to a display unit.
struct TrafficValueShow {
    double value = 0;
    TrafficUnit unit = TrafficUnit::B;

    bool operator==(const TrafficValueShow&) const = default;
};

/// One signed byte count with its display forms.
class TrafficValue {
public:
    TrafficValue() = default;
    explicit TrafficValue(qint64 value) : m_value(value) { }

    qint64 value() const { return m_value; }

    /// The largest unit the count strictly exceeds (1024 B stays B, 1025 B is 1 KB).
    TrafficValueShow trafficValueShow() const;
    /// The number text: two decimals, trailing zeros and a trailing point removed.
    QString showValue() const;
    QString showUnit() const;
    /// Number text, a blank and the unit ("1.5 KB").
    QString show() const;
    /// Number text and unit without a blank ("1.5KB").
    QString toString() const;

    /// Fixed notation with two decimals, then trailing zeros and a trailing "." removed.
    static QString fixed(double value);
    static QString unitName(TrafficUnit unit);

    bool operator==(const TrafficValue&) const = default;

private:
    qint64 m_value = 0;
};

}  // namespace veskar
