/*
 * Places children one by one in equal columns, tracking for each column the height at which it is
 * next free. For each child, layout asks origin for the lowest run of free columns, records the
 * cell and raises those columns. The order of children therefore decides the result. The
 * constructor and setters check their numbers first, since layout divides by the column count.
 */
#include "widgets/RenderGrid.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace veskar {
namespace {

bool nearEqual(double a, double b)
{
    return std::abs(a - b) < RenderGrid::tolerance;
}

int checkedCount(int count)
{
    if (count < 1)
        throw std::invalid_argument("a grid needs at least one column");
    return count;
}

double checkedSpacing(double spacing)
{
    // Written as a negation so that NaN is refused too.
    if (!(spacing >= 0))
        throw std::invalid_argument("grid spacing must not be negative");
    return spacing;
}

// Stores the value; whether it changed.
template<typename T> bool assign(T& field, T value)
{
    if (value == field)
        return false;
    field = value;
    return true;
}

}  // namespace

RenderGrid::RenderGrid(int crossAxisCount, double mainAxisSpacing, double crossAxisSpacing)
    : m_crossAxisCount(checkedCount(crossAxisCount)), m_mainAxisSpacing(checkedSpacing(mainAxisSpacing)),
      m_crossAxisSpacing(checkedSpacing(crossAxisSpacing))
{ }

bool RenderGrid::setCrossAxisCount(int count)
{
    // The check runs before the assignment, so a refused count leaves the old one in place.
    return assign(m_crossAxisCount, checkedCount(count));
}

bool RenderGrid::setMainAxisSpacing(double spacing)
{
    return assign(m_mainAxisSpacing, checkedSpacing(spacing));
}

bool RenderGrid::setCrossAxisSpacing(double spacing)
{
    return assign(m_crossAxisSpacing, checkedSpacing(spacing));
}

RenderGrid::Origin RenderGrid::origin(const QList<double>& bottoms, int span)
{
    Origin result;
    const int n = static_cast<int>(bottoms.size());
    for (int i = 0; i < n; ++i) {
        const double v = bottoms[i];
        // A height is tried only if it beats the best so far by at least the tolerance, which
        // keeps the left-most of near-equal places.
        if (v > result.mainAxisOffset || nearEqual(v, result.mainAxisOffset))
            continue;
        int start = 0;
        int found = 0;
        // Looks for span neighbouring columns free at height v, giving up once too few columns
        // remain. For bottoms {100, 0, 50} and span 2, v = 100 gives column 0, v = 0 fails because
        // column 2 is higher, and v = 50 gives column 1.
        for (int j = 0; found < span && j < n && n - j >= span - found; ++j) {
            if (bottoms[j] > v && !nearEqual(bottoms[j], v)) {
                found = 0;
                start = j + 1;
            } else if (++found == span) {
                result = {start, v};
            }
        }
    }
    return result;
}

RenderGrid::Result RenderGrid::layout(const QList<GridParentData>& children,
    const std::function<double(int, double)>& naturalHeight, double maxWidth, const QSizeF& minSize,
    const QSizeF& maxSize) const
{
    const int n = m_crossAxisCount;
    QList<double> bottoms(n, 0.0);
    // One column plus one gap: width 320 with spacing 10 and 3 columns gives 110, so a span of 2
    // is 2 * 110 - 10 = 210 wide.
    const double unit = (maxWidth + m_crossAxisSpacing) / n;
    Result r;
    for (int index = 0; index < children.size(); ++index) {
        const auto& child = children[index];
        // A span wider than the grid would find no place and leave the origin at infinity.
        const int span = std::clamp(child.crossAxisCellCount, 1, n);
        const double width = span * unit - m_crossAxisSpacing;
        const double height = child.mainAxisCellCount ? std::max(1, *child.mainAxisCellCount) * unit - m_mainAxisSpacing
                                                      : naturalHeight(index, width);
        const Origin o = origin(bottoms, span);
        r.cells.append(QRectF(o.crossAxisIndex * unit, o.mainAxisOffset, width, height));
        // Each bottom includes the gap below the cell, so the last gap is taken off again for the
        // wanted height.
        for (int c = o.crossAxisIndex; c < o.crossAxisIndex + span; ++c)
            bottoms[c] = o.mainAxisOffset + height + m_mainAxisSpacing;
    }
    // An empty grid would want the negative height -spacing; it wants none instead.
    const double largest = *std::max_element(bottoms.cbegin(), bottoms.cend());
    r.wantedSize = QSizeF(maxWidth, std::max(0.0, largest - m_mainAxisSpacing));
    // std::clamp requires that minSize not exceed maxSize in either dimension.
    r.size = QSizeF(std::clamp(r.wantedSize.width(), minSize.width(), maxSize.width()),
        std::clamp(r.wantedSize.height(), minSize.height(), maxSize.height()));
    r.overflow = r.size != r.wantedSize;
    return r;
}

}  // namespace veskar
