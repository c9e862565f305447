#include "widgets/FloatLayout.h"

#include "widgets/FloatWrapper.h"

namespace veskar {

FloatLayout::FloatLayout(FloatWrapper* floating, QWidget* child, QWidget* parent)
    : QWidget(parent), m_floating(floating), m_child(child)
{
    setObjectName(QStringLiteral("floatLayout"));
    if (m_child)
        m_child->setParent(this);
    if (m_floating) {
        m_floating->setParent(this);
        m_floating->raise();
    }
}

void FloatLayout::resizeEvent(QResizeEvent*)
{
    place();
}

bool FloatLayout::event(QEvent* event)
{
    // The floating part's size follows its content (a theme change, a new button), and its
    // corner the reading direction.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::LayoutDirectionChange) {
        place();
    }
    return QWidget::event(event);
}

void FloatLayout::place()
{
    if (m_child)
        m_child->setGeometry(rect());
    if (m_floating) {
        const QSize hint = m_floating->sizeHint();
        const int x = isRightToLeft() ? 0 : width() - hint.width();
        m_floating->setGeometry(x, height() - hint.height(), hint.width(), hint.height());
    }
}

}  // namespace veskar
