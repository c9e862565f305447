#pragma once

#include "widgets/LongListRow.h"
#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

class QStackedLayout;

namespace veskar {

class LongListModel;
class LongListView;
class NullStatus;

/// The body of a page that is one long list: the list, or a centred text in its place while
/// it has no rows.
class LongListBody : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit LongListBody(int capacity, QWidget* parent = nullptr);

    LongListView& view() const { return *m_view; }
    LongListModel& model() const { return *m_model; }
    NullStatus& emptyStatus() const { return *m_empty; }

    /// Shows the rows, or the empty text when there are none.
    void setRows(QList<LongListRow> rows);
    /// Shows a list grown at its top and shortened at its bottom (LongListModel::shift).
    void shiftRows(QList<LongListRow> fresh, int dropped);
    void setEmptyText(const QString& text);
    bool showsEmpty() const;

private:
    LongListModel* m_model;
    LongListView* m_view;
    NullStatus* m_empty;
    QStackedLayout* m_stack;
};

}  // namespace veskar
