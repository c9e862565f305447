#pragma once

#include <QPointer>
#include <QWidget>

namespace veskar {

class FloatWrapper;

/// The child filling the area, the floating part at the bottom-right corner over it.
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
