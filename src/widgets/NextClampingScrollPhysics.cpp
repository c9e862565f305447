#include "widgets/NextClampingScrollPhysics.h"

#include <algorithm>
#include <cmath>

namespace veskar {

ScrollSimulation NextClampingScrollPhysics::ballistic(double position, double minExtent, double maxExtent,
                                                      double velocity, double tolerance)
{
    if (position > maxExtent || position < minExtent) {
        const double bound = position > maxExtent ? maxExtent : minExtent;
        return {ScrollSimulation::settle, bound, std::min(velocity, 0.0)};
    }
    if (std::abs(velocity) < tolerance || (velocity > 0 && position >= maxExtent)
        || (velocity < 0 && position <= minExtent))
        return {};
    return {ScrollSimulation::fling, position, velocity};
}

}  // namespace veskar
