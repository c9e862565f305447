#pragma once

namespace veskar {

/// What a list does when a drag ends.
struct ScrollSimulation {
    enum Kind { none, settle, fling };
    Kind kind = none;
    double position = 0;  // settle: the bound it settles on at once; fling: where it starts
    double velocity = 0;
    bool operator==(const ScrollSimulation&) const = default;
};

/// Clamping scroll behaviour (no bounce past the ends) whose end of drag settles a list
/// that lies beyond its range on the nearest bound at once instead of springing back.
struct NextClampingScrollPhysics {
    static constexpr double toleranceVelocity = 1.0 / (0.050 * 1000);  // pixels per millisecond
    static ScrollSimulation ballistic(double position, double minExtent, double maxExtent, double velocity,
                                      double tolerance = toleranceVelocity);
};

}  // namespace veskar
