#pragma once

#include <QPointer>
#include <QWidget>

namespace veskar {

class FloatWrapper;

/// The child filling the area, the floating part over it at the bottom corner of the line's end
/// (bottom right, bottom left in a right-to-left layout).
class FloatLayout : public QWidget {
    Q_OBJECT
public:
    FloatLayout(FloatWrapper* floating, QWidget* child, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place();

    QPointer<FloatWrapper> m_floating;
    QPointer<QWidget> m_child;
};

}  // namespace veskar
