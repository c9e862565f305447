#include "widgets/ActionRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace veskar {

// The row moves its inner strip itself: a scroll area would bring a viewport and two scroll
// bars with their frames into every title bar, and the row never shows a bar.
ActionRow::ActionRow(QWidget* parent) : QWidget(parent), m_inner(new QWidget(this)), m_row(new QHBoxLayout(m_inner))
{
    setObjectName(QStringLiteral("titleActions"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    // An action that changes its size lays the strip out again; the row places it anew.
    m_inner->installEventFilter(this);
}

void ActionRow::addAction(QWidget* action)
{
    m_row->addWidget(action);
    action->show();
    keepWhole();
}

void ActionRow::addSpacing(int space)
{
    m_row->addSpacing(space);
    keepWhole();
}

void ActionRow::keepWhole()
{
    // The actions keep their widths; a narrower row scrolls over them.
    m_inner->setMinimumWidth(m_row->sizeHint().width());
    updateGeometry();
    place();
}

int ActionRow::maximumOffset() const
{
    return std::max(0, m_inner->minimumWidth() - width());
}

void ActionRow::setOffset(int offset)
{
    m_offset = std::clamp(offset, 0, maximumOffset());
    m_inner->move(-m_offset, 0);
}

void ActionRow::place()
{
    m_inner->resize(std::max(width(), m_inner->minimumWidth()), height());
    setOffset(m_offset);
}

QSize ActionRow::sizeHint() const
{
    return m_inner->sizeHint();
}

QSize ActionRow::minimumSizeHint() const
{
    return {0, m_inner->minimumSizeHint().height()};
}

void ActionRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ActionRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_inner && event->type() == QEvent::LayoutRequest)
        keepWhole();
    return QWidget::eventFilter(watched, event);
}

void ActionRow::wheelEvent(QWheelEvent* event)
{
    // An upright wheel moves the row sideways, as the row cannot scroll up or down.
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    if (maximumOffset() == 0 || step == 0) {
        event->ignore();
        return;
    }
    setOffset(m_offset - step / 2);
    event->accept();
}

bool ActionRow::focusNextPrevChild(bool next)
{
    // An action reached with the keyboard is scrolled into view.
    if (!QWidget::focusNextPrevChild(next))
        return false;
    QWidget* focused = focusWidget();
    if (focused && m_inner->isAncestorOf(focused)) {
        const QRect area(focused->mapTo(m_inner, QPoint()), focused->size());
        if (area.left() < m_offset)
            setOffset(area.left());
        else if (area.right() + 1 > m_offset + width())
            setOffset(area.right() + 1 - width());
    }
    return true;
}

}  // namespace veskar
