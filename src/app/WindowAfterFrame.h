#pragma once

#include "control/AfterFrame.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace veskar {

/// Steps after the next frame of the application's window: at the next turn of the event loop
/// while the window draws, and while its drawing is paused not before it draws again.
class WindowAfterFrame final : public QObject, public AfterFrame {
    Q_OBJECT
public:
    explicit WindowAfterFrame(QWidget* window, QObject* parent = nullptr);

    void post(std::function<void()> step) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void flushSoon();
    void flush();

    QPointer<QWidget> m_window;
    QList<std::function<void()>> m_steps;
    bool m_flushQueued = false;
};

}  // namespace veskar
