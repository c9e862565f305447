#pragma once

#include <QWidget>

namespace veskar {

/// A dark layer over the whole window with a white spinner, while a sign-in or sign-out runs;
/// it takes every press.
class BusyLayer : public QWidget {
    Q_OBJECT
public:
    explicit BusyLayer(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_spinner;
};

}  // namespace veskar
