#include "widgets/BaseScrollBehavior.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <cstdlib>

namespace veskar {

namespace {

bool canScroll(const QScrollBar* bar)
{
    return bar->maximum() > bar->minimum();
}

bool canScroll(const QAbstractScrollArea* area, Qt::Orientation along)
{
    return canScroll(along == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar());
}

}  // namespace

BaseScrollBehavior::BaseScrollBehavior(QObject* parent) : QObject(parent)
{ }

BaseScrollBehavior* BaseScrollBehavior::install(QCoreApplication* app)
{
    if (auto* existing = app->findChild<BaseScrollBehavior*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto* behavior = new BaseScrollBehavior(app);
    app->installEventFilter(behavior);
    return behavior;
}

bool BaseScrollBehavior::eventFilter(QObject* watched, QEvent* event)
{
    // Every object of the application passes here, some from libraries built without type
    // information (the chat's web engine): the event's type is read first, the object only for
    // the few events this acts on.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    if (!watched->isWidgetType())
        return false;
    switch (type) {
    case QEvent::MouseButtonPress:
        return press(watched, static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove:
        if (m_areas.isEmpty())
            return false;
        return move(static_cast<QMouseEvent*>(event));
    case QEvent::MouseButtonRelease: {
        if (m_areas.isEmpty() || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // The release of a drag is the drag's: nothing under the pointer may take it as a click.
        const bool dragged = m_dragging;
        reset();
        return dragged;
    }
    default:
        return false;
    }
}

bool BaseScrollBehavior::press(QObject* watched, QMouseEvent* event)
{
    auto* area = qobject_cast<QAbstractScrollArea*>(watched);
    // A press reaches a view itself only when nothing in its viewport took it; the view's
    // scroll bars and corner take their own.
    const bool unclaimed = area && area->viewport()->geometry().contains(event->position().toPoint()) &&
        (canScroll(area, Qt::Vertical) || canScroll(area, Qt::Horizontal));
    if (m_forwarding) {
        if (unclaimed && !m_areas.contains(area))
            m_areas.append(area);
        return false;
    }
    reset();
    if (!unclaimed || event->button() != Qt::LeftButton)
        return false;
    // The view's own filters and what encloses the view get the press first, as they would
    // without this behaviour; the view keeps the press only when none of them takes it.
    m_areas.append(area);
    QMouseEvent copy(event->type(), event->position(), event->scenePosition(), event->globalPosition(), event->button(),
        event->buttons(), event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    m_forwarding = true;
    QCoreApplication::sendEvent(area, &copy);
    m_forwarding = false;
    // A view that is a window of its own has nothing around it to take the press.
    if (copy.isAccepted() && !area->isWindow()) {
        reset();
        return true;
    }
    m_pressAt = event->globalPosition().toPoint();
    m_lastAt = m_pressAt;
    return true;
}

bool BaseScrollBehavior::move(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        reset();
        return false;
    }
    const QPoint at = event->globalPosition().toPoint();
    if (!m_dragging) {
        const QPoint moved = at - m_pressAt;
        if (moved.manhattanLength() < QApplication::startDragDistance())
            return false;
        // The innermost view that can move along the drag follows it: a strip of tabs takes a
        // sideways drag, the page around it an upright one.
        const Qt::Orientation along = std::abs(moved.y()) >= std::abs(moved.x()) ? Qt::Vertical : Qt::Horizontal;
        for (const QPointer<QAbstractScrollArea>& area : m_areas) {
            if (area && canScroll(area, along)) {
                m_scrolled = area;
                break;
            }
        }
        if (!m_scrolled) {
            reset();
            return false;
        }
        m_dragging = true;
    }
    if (!m_scrolled) {
        reset();
        return false;
    }
    const QPoint step = at - m_lastAt;
    m_lastAt = at;
    QScrollBar* horizontal = m_scrolled->horizontalScrollBar();
    QScrollBar* vertical = m_scrolled->verticalScrollBar();
    // Right to left, the start of a sideways list is at its right edge.
    horizontal->setValue(horizontal->value() + (m_scrolled->isRightToLeft() ? step.x() : -step.x()));
    vertical->setValue(vertical->value() - step.y());
    return true;
}

void BaseScrollBehavior::reset()
{
    m_areas.clear();
    m_scrolled = nullptr;
    m_dragging = false;
}

}  // namespace veskar
