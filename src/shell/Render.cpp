#include "shell/Render.h"

#include <QWidget>

namespace veskar {

Render::Render(QWidget* window, std::chrono::milliseconds delay, QObject* parent) : QObject(parent), m_window(window)
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(delay);
    connect(&m_delay, &QTimer::timeout, this, &Render::pauseNow);
}

void Render::pause()
{
    m_delay.start();
}

void Render::resume()
{
    m_delay.stop();
    resumeNow();
}

void Render::active()
{
    resume();
    pause();
}

void Render::pauseNow()
{
    if (m_paused || !m_window) {
        return;
    }
    // With updates off Qt delivers no paint events to the window or anything inside it, so
    // animations and timers keep running without producing frames.
    m_window->setUpdatesEnabled(false);
    m_paused = true;
    emit logged(QStringLiteral("pause"));
}

void Render::resumeNow()
{
    if (!m_paused) {
        return;
    }
    m_paused = false;
    if (m_window) {
        m_window->setUpdatesEnabled(true);
        m_window->update();
    }
    emit logged(QStringLiteral("resume"));
}

}  // namespace veskar
