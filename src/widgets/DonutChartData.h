#pragma once

#include <QColor>
#include <QString>

namespace veskar {

/// One value of a donut chart and its colour.
struct DonutChartData {
    double value = 0;
    QColor color;
    bool operator==(const DonutChartData& o) const { return value == o.value && color == o.color; }
    /// "DonutChartData{_value: 1.5}"
    QString toString() const;
};

}  // namespace veskar
