#pragma once

#include "widgets/GridParentData.h"

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <functional>
#include <limits>
#include <optional>

namespace veskar {

/// The layout of a masonry grid of equal columns: each child spans some columns and goes to
/// the lowest place where those columns are free, the left-most of equal places first.
class RenderGrid {
public:
    /// Where a child goes: its first column and the top of its cell.
    struct Origin {
        int crossAxisIndex = 0;
        double mainAxisOffset = std::numeric_limits<double>::infinity();
        bool operator==(const Origin&) const = default;
    };
    struct Result {
        QList<QRectF> cells;  // one per child, in order
        QSizeF wantedSize;
        QSizeF size;  // the wanted size fitted into the constraints
        bool overflow = false;  // the wanted size had to change to fit
    };

    /// Throws std::invalid_argument for a column count below 1 or a negative spacing.
    RenderGrid(int crossAxisCount, double mainAxisSpacing, double crossAxisSpacing);

    int crossAxisCount() const { return m_crossAxisCount; }
    double mainAxisSpacing() const { return m_mainAxisSpacing; }
    double crossAxisSpacing() const { return m_crossAxisSpacing; }
    /// Each returns whether the value changed (and a new layout is needed).
    bool setCrossAxisCount(int count);
    bool setMainAxisSpacing(double spacing);
    bool setCrossAxisSpacing(double spacing);

    /// naturalHeight(index, width): the height child index wants at that width.
    Result layout(const QList<GridParentData>& children, const std::function<double(int, double)>& naturalHeight,
        double maxWidth, const QSizeF& minSize = {0, 0},
        const QSizeF& maxSize = {std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity()}) const;

    /// The lowest height at which span neighbouring columns are free, left-most first.
    static Origin origin(const QList<double>& bottoms, int span);
    /// Heights closer than this count as equal, so a child does not move to a column that is
    /// lower only by a fraction of a pixel.
    static constexpr double tolerance = 1.0000000001;

private:
    int m_crossAxisCount;
    double m_mainAxisSpacing;
    double m_crossAxisSpacing;
};

}  // namespace veskar
