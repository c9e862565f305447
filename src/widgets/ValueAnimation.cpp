#include "widgets/ValueAnimation.h"

namespace veskar {

ValueAnimation::ValueAnimation(int durationMs, Easing::Kind easing, QObject* parent)
    : QObject(parent), m_easing(easing)
{
    m_animation.setDuration(durationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setProgress(v.toDouble()); });
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        if (m_bounce) {
            run(m_progress, m_progress >= 0.5 ? 0.0 : 1.0, 1);
            return;
        }
        emit finished();
    });
}

void ValueAnimation::run(double from, double to, int loops)
{
    m_animation.stop();
    m_animation.setStartValue(from);
    m_animation.setEndValue(to);
    m_animation.setLoopCount(loops);
    m_animation.start();
}

void ValueAnimation::forward()
{
    m_bounce = false;
    run(0.0, 1.0, 1);
}

void ValueAnimation::reverse()
{
    m_bounce = false;
    run(1.0, 0.0, 1);
}

void ValueAnimation::repeatBackAndForth()
{
    m_bounce = true;
    run(m_progress, m_progress >= 0.5 ? 0.0 : 1.0, 1);
}

void ValueAnimation::stop()
{
    m_bounce = false;
    m_animation.stop();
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
