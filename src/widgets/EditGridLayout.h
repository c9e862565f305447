#pragma once

#include <QList>
#include <QPointF>
#include <QSizeF>

namespace veskar {

/// The pure maths of the dashboard's edit grid: how a drag reorders the cards, and where
/// each card glides for an order, found with a skyline of the filled area.
namespace EditGridLayout {
/// The display order after the dragged card moves from position `from` to position `to`;
/// the cards between shift by one toward `from`.
QList<int> reordered(const QList<int>& order, int from, int to);

/// One point of the skyline: the segment from the previous point's x (0 for the first) to
/// x is filled down to bottom.
struct SkylinePoint {
    double x = 0;
    double bottom = 0;
    bool operator==(const SkylinePoint&) const = default;
};
/// The lowest place where a card of the size fits within the width, the left-most found
/// first at that height; (0, infinity) when it fits nowhere.
QPointF nextOffset(const QList<SkylinePoint>& skyline, QSizeF size, double width);
/// Adds a card placed at offset to the skyline (the card plus the spacing, cut at the area).
void occupy(QList<SkylinePoint>& skyline, QPointF offset, QSizeF size, QSizeF area, double spacing);
/// The top-left corner of each card, in the given order of sizes, within the area.
QList<QPointF> place(const QList<QSizeF>& sizes, QSizeF area, double spacing);
/// The released card's way from 0 to 1 after the seconds: a spring of mass 1, stiffness 100
/// and damping 10 starting at rest; it overshoots a little and settles within a second.
double spring(double seconds);
}  // namespace EditGridLayout

}  // namespace veskar
