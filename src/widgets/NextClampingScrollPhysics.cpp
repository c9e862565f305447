/*
 * Decides how a list moves when a drag ends, and sets up Qt's kinetic scroller on a view.
 * ballistic() is a plain calculation on numbers; the attached object works on the view's QScroller
 * instead and listens to the range changes of both scroll bars. attach() finds an earlier object
 * among the view's direct children, so calling it again returns the same one.
 */
#include "widgets/NextClampingScrollPhysics.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>

#include <algorithm>
#include <cmath>

namespace veskar {

ScrollSimulation NextClampingScrollPhysics::ballistic(double position, double minExtent, double maxExtent,
    double velocity, double tolerance)
{
    // Out of range, the list settles whatever its speed: in 0 to 500, position 520 with velocity 3
    // gives bound 500 and velocity 0, as only negative velocities pass the min.
    if (position > maxExtent || position < minExtent) {
        const double bound = position > maxExtent ? maxExtent : minExtent;
        return {ScrollSimulation::settle, bound, std::min(velocity, 0.0)};
    }
    if (std::abs(velocity) < tolerance || (velocity > 0 && position >= maxExtent) ||
        (velocity < 0 && position <= minExtent))
        return {};
    return {ScrollSimulation::fling, position, velocity};
}

NextClampingScrollPhysics::NextClampingScrollPhysics(QAbstractScrollArea* view) : QObject(view), m_view(view)
{
    QScroller::grabGesture(view->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller* scroller = QScroller::scroller(view->viewport());
    // This is a copy; the changes count only once they are set on the scroller again below.
    QScrollerProperties properties = scroller->scrollerProperties();
    const QVariant off = QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff);
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy, off);
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy, off);
    properties.setScrollMetric(QScrollerProperties::MinimumVelocity, toleranceVelocity);
    scroller->setScrollerProperties(properties);
    for (QScrollBar* bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, &NextClampingScrollPhysics::settle);
}

NextClampingScrollPhysics* NextClampingScrollPhysics::attach(QAbstractScrollArea* view)
{
    if (auto* existing = view->findChild<NextClampingScrollPhysics*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new NextClampingScrollPhysics(view);
}

void NextClampingScrollPhysics::settle()
{
    if (!m_view)
        return;
    // The scroll bars already hold their value inside the new range; a fling still heading
    // beyond it stops where the list now ends instead of running on and springing back.
    QScroller* scroller = QScroller::scroller(m_view->viewport());
    if (scroller->state() != QScroller::Scrolling)
        return;
    const QPointF target = scroller->finalPosition();
    // With the maximum cut to 600, a fling bound for 900 stops, while one bound for 400 runs on.
    if (target.x() > m_view->horizontalScrollBar()->maximum() || target.y() > m_view->verticalScrollBar()->maximum())
        scroller->stop();
}

}  // namespace veskar
