#pragma once

#include <QWidget>

class QScrollBar;

namespace veskar {

/// A column that shows one widget at the column's width and, while that widget is taller than
/// the column, scrolls it up and down (by the wheel, the keyboard's focus and a scroll bar on
/// the end side of the reading direction). It paints nothing of its own. The scroll bar is made the first time the
/// content does not fit.
class ScrollColumn : public QWidget {
    Q_OBJECT
public:
    /// The column takes the content.
    explicit ScrollColumn(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    /// The scroll bar, once the content has not fitted; none before.
    QScrollBar* scrollBar() const { return m_bar; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();
    int contentHeight() const;

    QWidget* m_content;
    QScrollBar* m_bar = nullptr;
};

}  // namespace veskar
