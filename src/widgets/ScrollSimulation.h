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

}  // namespace veskar
