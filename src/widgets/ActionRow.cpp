#include "widgets/ActionRow.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QWheelEvent>

namespace veskar {

ActionRow::ActionRow(QWidget* parent) : QScrollArea(parent), m_row(nullptr)
{
    setObjectName(QStringLiteral("titleActions"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* inner = new QWidget;
    m_row = new QHBoxLayout(inner);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    setWidget(inner);
    // The row lies on the title bar: it paints no background of its own.
    viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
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
    widget()->setMinimumWidth(m_row->sizeHint().width());
    updateGeometry();
}

QSize ActionRow::sizeHint() const
{
    return widget()->sizeHint();
}

QSize ActionRow::minimumSizeHint() const
{
    return {0, widget()->minimumSizeHint().height()};
}

void ActionRow::wheelEvent(QWheelEvent* event)
{
    // An upright wheel moves the row sideways, as the row cannot scroll up or down.
    const QPoint delta = event->angleDelta();
    const int step = delta.x() != 0 ? delta.x() : delta.y();
    QScrollBar* bar = horizontalScrollBar();
    if (bar->maximum() == 0 || step == 0) {
        event->ignore();
        return;
    }
    bar->setValue(bar->value() - step / 2);
    event->accept();
}

}  // namespace veskar
