/*
 * Keeps pointer input from a child widget in two ways that follow one active flag. A shield
 * stacked over the child takes what the window delivers by position, while an event filter on the
 * child and the widgets inside it drops what is sent to them directly.
 */
#include "widgets/ActivateBox.h"

#include <QChildEvent>
#include <QVBoxLayout>

namespace veskar {
namespace {

bool isPointerInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave:
        return true;
    default:
        return false;
    }
}

// Lies over the child while the box is inactive: the pointer finds it, not what is beneath,
// and shows no cursor of the child's.
class Shield : public QWidget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* event) override
    {
        if (isPointerInput(event->type())) {
            // Accepting as well as returning true keeps the event from passing on to the box and
            // its parents.
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
};

}  // namespace

ActivateBox::ActivateBox(QWidget* child, bool active, QWidget* parent)
    : QWidget(parent), m_child(child), m_shield(new Shield(this))
{
    setObjectName(QStringLiteral("activateBox"));
    m_shield->setObjectName(QStringLiteral("activateBoxShield"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        layout->addWidget(m_child);
        watch(m_child);
    }
    // Comes after the child is added: the shield was created first, so the child would otherwise
    // lie above it until raised.
    setActive(active);
}

void ActivateBox::watch(QObject* object)
{
    // Every widget inside, and every one added later, passes its events by the box first.
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

void ActivateBox::setActive(bool active)
{
    m_active = active;
    m_shield->setGeometry(rect());
    m_shield->setVisible(!active);
    m_shield->raise();
}

bool ActivateBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ChildAdded) {
        // The added object may still be under construction here, so only its being a widget is
        // asked. This runs while active too, so a later setActive(false) needs no new walk through
        // the children.
        QObject* added = static_cast<QChildEvent*>(event)->child();
        if (added->isWidgetType())
            watch(added);
    }
    if (!m_active && isPointerInput(event->type()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void ActivateBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the shield, so it has to follow the box's size by hand.
    m_shield->setGeometry(rect());
    m_shield->raise();
}

}  // namespace veskar
