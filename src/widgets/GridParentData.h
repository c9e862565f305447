#pragma once

#include <QString>

#include <optional>

namespace veskar {

/// Placement data of one grid child: the columns it spans and, optionally, the rows.
struct GridParentData {
    int crossAxisCellCount = 1;
    std::optional<int> mainAxisCellCount;  // absent: the child keeps its natural height

    /// "crossAxisCellCount=1; mainAxisCellCount=2;"
    QString toString() const;
    bool operator==(const GridParentData&) const = default;
};

}  // namespace veskar
