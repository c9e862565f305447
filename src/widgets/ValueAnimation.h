#pragma once

#include "widgets/Easing.h"

#include <QObject>
#include <QVariantAnimation>

namespace veskar {

/// A progress from 0 to 1 over a duration, eased; the one animation primitive every
/// component uses. Tests drive it with setProgress or jumpToEnd instead of waiting.
class ValueAnimation : public QObject {
    Q_OBJECT
public:
    ValueAnimation(int durationMs, Easing::Kind easing, QObject* parent = nullptr);

    /// Runs from 0 to 1 (or from 1 to 0 with reverse).
    void forward();
    void reverse();
    /// Runs from the current progress to target in the share of the duration that distance
    /// takes, so a change of mind half-way turns back smoothly.
    void runTo(double target);
    /// Runs back and forth until stopped.
    void repeatBackAndForth();
    void stop();
    /// Ends a running animation at once at its end value, as if its time had passed.
    void jumpToEnd();
    bool isRunning() const;
    int duration() const { return m_duration; }
    /// Takes effect from the next start.
    void setDuration(int durationMs);

    /// The linear progress (0..1) and its eased value.
    double progress() const { return m_progress; }
    double value() const;
    void setProgress(double progress);

signals:
    void valueChanged(double value);
    void finished();

private:
    void run(double from, double to);

    QVariantAnimation m_animation;
    Easing::Kind m_easing;
    int m_duration;
    double m_progress = 0;
    bool m_bounce = false;
};

}  // namespace veskar
