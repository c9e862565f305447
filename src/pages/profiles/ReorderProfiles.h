#pragma once

#include "model/Profile.h"
#include "widgets/Themed.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class QVariantAnimation;

namespace veskar {

class CardGhost;
class CommonCard;
class ScrollColumn;

/// The reorder sheet's body: the profiles as cards whose rows are dragged by their handle into
/// a new order, and a confirm button that closes the sheet with the new order (a
/// `QList<Profile>`). The order is a working copy until then.
class ReorderProfiles : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit ReorderProfiles(const QList<Profile>& profiles, QWidget* parent = nullptr);

    const QList<Profile>& profiles() const { return m_profiles; }
    /// A row dropped: `to` as a list that still holds the row reports it.
    void drop(int from, int to);
    /// The drag handle of row i.
    QWidget* handle(int row) const;
    /// The row being dragged, -1 while none is.
    int draggedRow() const { return m_dragFrom; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void startDrag(int row, QPoint at);
    void moveDrag(QPoint at);
    void endDrag();
    /// Where the dragged row would land among the others, for a pointer at `y` in the column.
    int landingIndex(int y) const;

    QList<Profile> m_profiles;
    ScrollColumn* m_scroll = nullptr;
    QWidget* m_column;
    QVBoxLayout* m_rows;
    QList<CommonCard*> m_cards;
    QList<QWidget*> m_handles;
    CardGhost* m_ghost;
    QPointer<QVariantAnimation> m_lift;
    int m_dragFrom = -1;
    int m_landing = -1;
    /// Where in the dragged card it was taken, from its top.
    int m_grabOffset = 0;
};

}  // namespace veskar

Q_DECLARE_METATYPE(QList<veskar::Profile>)
