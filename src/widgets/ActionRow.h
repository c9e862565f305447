#pragma once

#include <QWidget>

class QHBoxLayout;

namespace veskar {

/// A row of title-bar actions that takes the width its actions want and, when the bar is too
/// narrow for them, scrolls sideways (the mouse wheel scrolls it too) instead of squeezing
/// or cutting them.
class ActionRow : public QWidget {
    Q_OBJECT
public:
    explicit ActionRow(QWidget* parent = nullptr);

    void addAction(QWidget* action);
    void addSpacing(int space);

    /// How far the row is scrolled sideways, from 0 to maximumOffset().
    int offset() const { return m_offset; }
    int maximumOffset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void keepWhole();
    void setOffset(int offset);
    void place();

    QWidget* m_inner;
    QHBoxLayout* m_row;
    int m_offset = 0;
};

}  // namespace veskar
