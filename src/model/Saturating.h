#pragma once

#include <QtGlobal>

#include <initializer_list>
#include <limits>

namespace veskar {

/// Arithmetic on counts from outside (panel amounts in cents, byte counts, times) that holds
/// at the ends of the range instead of wrapping: a hostile value shows as the largest or
/// smallest count, never as a small or opposite-signed one.
namespace Saturating {

// Wide enough for any sum of a few 64-bit counts and any product of two.
__extension__ typedef __int128 Wide;

inline qint64 clamp(Wide value)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    if (value > largest) {
        return largest;
    }
    if (value < smallest) {
        return smallest;
    }
    return static_cast<qint64>(value);
}

/// The exact sum of all terms, then held to the range (so the order of terms does not matter).
inline qint64 sum(std::initializer_list<qint64> terms)
{
    Wide total = 0;
    for (const qint64 term : terms) {
        total += term;
    }
    return clamp(total);
}

inline qint64 product(qint64 a, qint64 b)
{
    return clamp(static_cast<Wide>(a) * b);
}

}  // namespace Saturating

}  // namespace veskar
