#pragma once

#include <QScrollArea>

class QHBoxLayout;

namespace veskar {

/// A row of title-bar actions that takes the width its actions want and, when the bar is too
/// narrow for them, scrolls sideways (the mouse wheel scrolls it too) instead of squeezing
/// or cutting them.
class ActionRow : public QScrollArea {
    Q_OBJECT
public:
    explicit ActionRow(QWidget* parent = nullptr);

    void addAction(QWidget* action);
    void addSpacing(int space);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void keepWhole();

    QHBoxLayout* m_row;
};

}  // namespace veskar
