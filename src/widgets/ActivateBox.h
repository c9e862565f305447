#pragma once

#include <QPointer>
#include <QWidget>

namespace veskar {

/// Shows its child; while inactive, no pointer input reaches the child or anything in it,
/// also what is added to it later, whether the input comes through the window or is sent to
/// a widget directly. The child keeps drawing as usual.
class ActivateBox : public QWidget {
    Q_OBJECT
public:
    explicit ActivateBox(QWidget* child, bool active = true, QWidget* parent = nullptr);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    QWidget* child() const { return m_child; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QObject* object);

    QPointer<QWidget> m_child;
    QWidget* m_shield;
    bool m_active = true;
};

}  // namespace veskar
