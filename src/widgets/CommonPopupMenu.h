#pragma once

#include "widgets/ActionItemData.h"
#include "widgets/Themed.h"

#include <QList>
#include <QWidget>

namespace veskar {

/// A menu card of entries, one row each with a thin divider between two rows. A tap on an
/// entry first closes the popup route that shows the menu, then runs the entry's action. It
/// takes the keyboard focus as it opens: Up and Down (and Home, End) move the current entry,
/// which shows the focus ring, Enter and Space choose it and Escape closes the menu.
class CommonPopupMenu : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit CommonPopupMenu(QList<ActionItemData> items, QWidget* parent = nullptr);

    const QList<ActionItemData>& items() const { return m_items; }
    /// The area of entry i.
    QRect entryRect(int index) const;
    /// The label of an entry as drawn: cut with an ellipsis only when the menu is narrower
    /// than the label.
    QString shownLabel(int index) const;
    /// Closes the popup, then runs the entry's action.
    void trigger(int index);
    /// The entry the keys act on; -1 before the menu had the focus.
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QSize sizeHint() const override;

signals:
    void triggered(int index);

protected:
    void applyTheme() override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int entryAt(QPoint pos) const;
    int rowHeight(int index) const;
    int rowWidth(int index) const;
    QRect labelRect(int index) const;

    QList<ActionItemData> m_items;
    int m_hovered = -1;
    int m_current = -1;
};

}  // namespace veskar
