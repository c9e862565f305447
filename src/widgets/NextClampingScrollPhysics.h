#pragma once

#include "widgets/ScrollSimulation.h"

#include <QObject>
#include <QPointer>

class QAbstractScrollArea;
class QScrollBar;

namespace veskar {

/// Clamping scroll behaviour (no bounce past the ends) whose end of drag settles a list
/// that lies beyond its range on the nearest bound at once instead of springing back.
/// attach() gives a scrolling view this behaviour and lets the mouse drag it.
class NextClampingScrollPhysics : public QObject {
    Q_OBJECT
public:
    static constexpr double toleranceVelocity = 1.0 / (0.050 * 1000);  // pixels per millisecond

    /// What a list does when a drag ends at a position with a release velocity.
    static ScrollSimulation ballistic(double position, double minExtent, double maxExtent, double velocity,
        double tolerance = toleranceVelocity);
    /// Makes the view draggable with every kind of pointer, without overshoot, and settles it
    /// at once on its new end when its content shrinks under it. The physics is the view's
    /// child.
    static NextClampingScrollPhysics* attach(QAbstractScrollArea* view);

private:
    explicit NextClampingScrollPhysics(QAbstractScrollArea* view);
    void settle();

    QPointer<QAbstractScrollArea> m_view;
};

}  // namespace veskar
