#pragma once

#include <QList>

namespace veskar {

/// One piece of a tween sequence: a value running from begin to end over a share (weight) of
/// the whole animation.
struct TweenSegment {
    double begin = 0;
    double end = 0;
    double weight = 1;
    bool operator==(const TweenSegment&) const = default;
};

/// Pieces that follow one another over one animation, each taking its weight's share of it.
class TweenSequence {
public:
    explicit TweenSequence(QList<TweenSegment> segments);

    /// The value at t (0..1): the segment that holds t, at t's place within it.
    double valueAt(double t) const;
    /// The same tweens in their order, segment i taking the weight of segment n - 1 - i: used
    /// when an animation runs backwards along an asymmetric sequence.
    TweenSequence flipped() const;
    const QList<TweenSegment>& segments() const { return m_segments; }

private:
    QList<TweenSegment> m_segments;
    double m_total = 0;
};

}  // namespace veskar
