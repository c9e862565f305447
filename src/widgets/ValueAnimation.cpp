/*
 * Drives a linear progress through a QVariantAnimation and applies the easing only when the value
 * is read. The starting methods set the bounce flag and then call run, which times one leg; each
 * tick passes through setProgress, which stores the progress and emits the eased value. When a leg
 * ends, the flag decides between a new leg and the finished signal.
 */
#include "widgets/ValueAnimation.h"

#include <algorithm>
#include <cmath>

namespace veskar {

ValueAnimation::ValueAnimation(int durationMs, Easing::Kind easing, QObject* parent)
    : QObject(parent), m_easing(easing), m_duration(std::max(0, durationMs))
{
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& v) { setProgress(v.toDouble()); });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_bounce) {
            // Heads for the farther end: at progress 1 the next leg runs to 0.
            run(m_progress, m_progress >= 0.5 ? 0.0 : 1.0);
            return;
        }
        emit finished();
    });
}

void ValueAnimation::run(double from, double to)
{
    m_animation.stop();
    // The time scales with the distance: a 200 ms duration from 0.25 to 1 gives 150 ms.
    const int share = static_cast<int>(std::lround(m_duration * std::abs(to - from)));
    if (share <= 0) {
        // Nothing to wait for: the end value at once.
        setProgress(to);
        if (!m_bounce)
            emit finished();
        return;
    }
    m_animation.setDuration(share);
    m_animation.setStartValue(from);
    m_animation.setEndValue(to);
    m_animation.setLoopCount(1);
    m_animation.start();
}

void ValueAnimation::forward()
{
    m_bounce = false;
    run(0.0, 1.0);
}

void ValueAnimation::reverse()
{
    m_bounce = false;
    run(1.0, 0.0);
}

void ValueAnimation::runTo(double target)
{
    m_bounce = false;
    run(m_progress, target);
}

void ValueAnimation::repeatBackAndForth()
{
    m_bounce = true;
    if (m_duration <= 0)
        return;
    run(m_progress, m_progress >= 0.5 ? 0.0 : 1.0);
}

void ValueAnimation::stop()
{
    m_bounce = false;
    m_animation.stop();
}

void ValueAnimation::jumpToEnd()
{
    if (!isRunning())
        return;
    // Cleared first, because reaching the end fires the finished handler, which would otherwise
    // start another leg.
    m_bounce = false;
    m_animation.setCurrentTime(m_animation.totalDuration());
}

void ValueAnimation::setDuration(int durationMs)
{
    m_duration = std::max(0, durationMs);
}

bool ValueAnimation::isRunning() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

double ValueAnimation::value() const
{
    return Easing::value(m_easing, m_progress);
}

void ValueAnimation::setProgress(double progress)
{
    m_progress = progress;
    emit valueChanged(value());
}

}  // namespace veskar
