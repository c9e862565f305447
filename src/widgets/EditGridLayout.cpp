/*
 * Works out where cards of differing sizes land in a grid, as plain arithmetic on lists. place()
 * takes the sizes in display order, asks nextOffset() for a spot and passes it to occupy(), which
 * raises the skyline the next card is measured against. That skyline stays sorted by x and ends at
 * the area's right edge. reordered() and spring() need none of this state.
 */
#include "widgets/EditGridLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace veskar {
namespace {

// Measured sizes carry rounding noise: values this close count as equal.
bool same(double a, double b)
{
    return std::abs(a - b) < 1.0000000001;
}

bool above(double a, double b)
{
    return a > b && !same(a, b);
}

}  // namespace

QList<int> EditGridLayout::reordered(const QList<int>& order, int from, int to)
{
    const int n = static_cast<int>(order.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return order;
    // With [a, b, c, d], from 0 to 2 gives [b, c, a, d], and from 3 to 1 gives [a, d, b, c].
    QList<int> next = order;
    for (int p = 0; p < n; ++p) {
        if (p == to)
            next[p] = order.at(from);
        else if (from > to && to < p && p <= from)
            next[p] = order.at(p - 1);
        else if (from < to && from <= p && p < to)
            next[p] = order.at(p + 1);
    }
    return next;
}

// Tries each segment's bottom as the height y and sweeps from the left for enough width there. For
// skyline (100, 50), (300, 0) and a card 150 wide, y = 50 fits at x = 0; then y = 0 restarts
// beyond the filled segment and wins at (100, 0).
QPointF EditGridLayout::nextOffset(const QList<SkylinePoint>& skyline, QSizeF size, double width)
{
    QPointF best(0, std::numeric_limits<double>::infinity());
    for (const SkylinePoint& candidate : skyline) {
        const double y = candidate.bottom;
        if (y > best.y() || same(y, best.y()))
            continue;
        double x = 0;
        double covered = 0;
        for (const SkylinePoint& point : skyline) {
            if (!(covered < size.width()))
                break;
            if (above(x + size.width(), width))
                break;  // it would stick out on the right
            if (above(point.bottom, y)) {
                // Filled further down than y: the card cannot cover this segment.
                x = point.x;
                covered = 0;
                continue;
            }
            covered = point.x - x;
            if (covered > size.width() || same(covered, size.width())) {
                best = QPointF(x, y);
                break;
            }
        }
    }
    return best;
}

void EditGridLayout::occupy(QList<SkylinePoint>& skyline, QPointF offset, QSizeF size, QSizeF area, double spacing)
{
    // Cutting at the area spares the last column its spacing: with width 320 and spacing 20, two
    // cards of 150 fit side by side, at 0 and 170.
    const double right = std::min(offset.x() + size.width() + spacing, area.width());
    const double bottom = std::min(offset.y() + size.height() + spacing, area.height());
    const auto firstAtLeast = [&skyline](double x) {
        qsizetype i = 0;
        while (i < skyline.size() && skyline.at(i).x < x)
            ++i;
        return i;
    };
    const qsizetype j = firstAtLeast(offset.x());
    qsizetype k = firstAtLeast(right);
    if (k >= skyline.size()) {
        // The area's right edge is always the last point; a right beyond it is cut there.
        k = skyline.size() - 1;
    }
    // The segment the card's left edge falls in now ends at that edge, its bottom unchanged.
    if (j != k && j < skyline.size() && skyline.at(j).x != offset.x())
        skyline[j] = {offset.x(), skyline.at(j).bottom};
    if (skyline.at(k).x == right)
        skyline[k] = {right, bottom};
    else
        skyline.insert(k, SkylinePoint{right, bottom});
    // Index k holds the card's right edge by now; points between j and k lie under the card.
    const qsizetype from = std::min(j + 1, k);
    if (from < k)
        skyline.remove(from, k - from);
}

QList<QPointF> EditGridLayout::place(const QList<QSizeF>& sizes, QSizeF area, double spacing)
{
    QList<SkylinePoint> skyline{{area.width(), 0}};
    QList<QPointF> offsets;
    for (const QSizeF& size : sizes) {
        const QPointF o = nextOffset(skyline, size, area.width());
        offsets.append(o);
        // A card without a place keeps its entry, so offsets still match sizes by index, but it
        // fills nothing.
        if (!std::isfinite(o.y()))
            continue;
        occupy(skyline, o, size, area, spacing);
    }
    return offsets;
}

double EditGridLayout::spring(double seconds)
{
    constexpr double mass = 1;
    constexpr double stiffness = 100;
    constexpr double damping = 10;
    const double natural = std::sqrt(stiffness / mass);
    const double ratio = damping / (2 * std::sqrt(stiffness * mass));  // below 1: it swings
    // The root needs a ratio below 1. Here it is 0.5 and damped is about 8.66, so the peak of
    // about 1.16 comes near 0.36 s.
    const double damped = natural * std::sqrt(1 - ratio * ratio);
    const double decay = std::exp(-ratio * natural * seconds);
    return 1 - decay * (std::cos(damped * seconds) + ratio * natural / damped * std::sin(damped * seconds));
}

}  // namespace veskar
