/*
 * Keeps a list and its empty text in one stack and turns to whichever fits the rows the model
 * holds. Both ways of changing the rows update the model first and then choose the page.
 */
#include "widgets/LongListBody.h"

#include "widgets/LongListModel.h"
#include "widgets/LongListView.h"
#include "widgets/NullStatus.h"

#include <QStackedLayout>

namespace veskar {

LongListBody::LongListBody(int capacity, QWidget* parent)
    : Themed<QWidget>(parent), m_model(new LongListModel(capacity, this)), m_view(new LongListView(*m_model, this)),
      m_empty(new NullStatus({}, this)), m_stack(new QStackedLayout(this))
{
    m_view->setObjectName(QStringLiteral("longList"));
    // The page around it draws its edges.
    m_view->setFrameShape(QFrame::NoFrame);
    m_empty->setObjectName(QStringLiteral("emptyStatus"));
    m_stack->addWidget(m_empty);
    m_stack->addWidget(m_view);
    m_stack->setCurrentWidget(m_empty);
}

void LongListBody::setRows(QList<LongListRow> rows)
{
    // Read before the rows are moved into the model, as the moved list can't be asked afterwards.
    const bool empty = rows.isEmpty();
    m_model->replace(std::move(rows));
    m_stack->setCurrentWidget(empty ? static_cast<QWidget*>(m_empty) : m_view);
}

void LongListBody::shiftRows(QList<LongListRow> fresh, int dropped)
{
    m_model->shift(std::move(fresh), dropped);
    // The model is asked, because the fresh rows alone don't tell whether older ones remain.
    m_stack->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget*>(m_empty) : m_view);
}

void LongListBody::setEmptyText(const QString& text)
{
    m_empty->setLabel(text);
}

bool LongListBody::showsEmpty() const
{
    return m_stack->currentWidget() == m_empty;
}

}  // namespace veskar
