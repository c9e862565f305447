/*
 * Maps a moment of an animation to a value by walking the segments in order, each holding its
 * weight's fraction of the total; negative weights count as zero.
 */
#include "widgets/TweenSequence.h"

#include <algorithm>

namespace veskar {

TweenSequence::TweenSequence(QList<TweenSegment> segments) : m_segments(std::move(segments))
{
    for (const TweenSegment& s : m_segments)
        m_total += std::max(0.0, s.weight);
}

double TweenSequence::valueAt(double t) const
{
    if (m_segments.isEmpty())
        return 0;
    if (m_total <= 0)
        return m_segments.last().end;
    t = std::clamp(t, 0.0, 1.0);
    double start = 0;
    for (const TweenSegment& s : m_segments) {
        const double share = std::max(0.0, s.weight) / m_total;
        const double stop = start + share;
        // Zero shares never reach the division. Weights 1 and 3 at t = 0.5: the second segment has
        // start 0.25 and share 0.75, so local is 1/3.
        if (t < stop && share > 0) {
            const double local = (t - start) / share;
            return s.begin + (s.end - s.begin) * local;
        }
        start = stop;
    }
    return m_segments.last().end;
}

TweenSequence TweenSequence::flipped() const
{
    QList<TweenSegment> segments = m_segments;
    const qsizetype n = segments.size();
    for (qsizetype i = 0; i < n; ++i)
        segments[i].weight = m_segments[n - 1 - i].weight;
    return TweenSequence(segments);
}

}  // namespace veskar
