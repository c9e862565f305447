#include "widgets/ScrollColumn.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace veskar {

// A scroll area would bring a viewport and two scroll bars with their frames, made and kept
// even where the content always fits; the column moves its content itself.
ScrollColumn::ScrollColumn(QWidget* content, QWidget* parent) : QWidget(parent), m_content(content)
{
    m_content->setParent(this);
    // A content that changes its size lays itself out again; the column places it anew.
    m_content->installEventFilter(this);
    place();
}

int ScrollColumn::contentHeight() const
{
    return std::max(m_content->minimumSizeHint().height(), m_content->minimumHeight());
}

QSize ScrollColumn::sizeHint() const
{
    return m_content->sizeHint();
}

QSize ScrollColumn::minimumSizeHint() const
{
    return {m_content->minimumSizeHint().width(), 0};
}

void ScrollColumn::place()
{
    const int tall = contentHeight();
    if (tall <= height()) {
        if (m_bar) {
            m_bar->hide();
            m_bar->setValue(0);
        }
        m_content->setGeometry(0, 0, width(), height());
        return;
    }
    if (!m_bar) {
        m_bar = new QScrollBar(Qt::Vertical, this);
        m_bar->setSingleStep(20);
        connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) { m_content->move(m_content->x(), -value); });
    }
    const int extent = m_bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_bar);
    // The bar stands on the end side of the reading direction, as a scroll area's does: on the
    // left under a right-to-left layout.
    const QRect bar = QStyle::visualRect(layoutDirection(), rect(), QRect(width() - extent, 0, extent, height()));
    m_bar->setGeometry(bar);
    m_bar->setRange(0, tall - height());
    m_bar->setPageStep(height());
    m_bar->show();
    const int left = layoutDirection() == Qt::RightToLeft ? extent : 0;
    m_content->setGeometry(left, -m_bar->value(), width() - extent, tall);
}

void ScrollColumn::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        place();
    }
}

void ScrollColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool ScrollColumn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void ScrollColumn::wheelEvent(QWheelEvent* event)
{
    if (m_bar && m_bar->isVisible()) {
        QCoreApplication::sendEvent(m_bar, event);
        return;
    }
    event->ignore();
}

bool ScrollColumn::focusNextPrevChild(bool next)
{
    // A child reached with the keyboard is scrolled into view.
    if (!QWidget::focusNextPrevChild(next))
        return false;
    QWidget* focused = focusWidget();
    if (m_bar && m_bar->isVisible() && focused && m_content->isAncestorOf(focused)) {
        const QRect area(focused->mapTo(m_content, QPoint()), focused->size());
        if (area.top() < m_bar->value())
            m_bar->setValue(area.top());
        else if (area.bottom() + 1 > m_bar->value() + height())
            m_bar->setValue(area.bottom() + 1 - height());
    }
    return true;
}

}  // namespace veskar
