/*
 * Queues steps and runs them in posting order from a zero timer, holding them while the window's
 * updates are off.
 */
#include "app/WindowAfterFrame.h"

#include <QEvent>
#include <QTimer>

namespace veskar {

WindowAfterFrame::WindowAfterFrame(QWidget* window, QObject* parent) : QObject(parent), m_window(window)
{
    if (m_window) {
        m_window->installEventFilter(this);
    }
}

void WindowAfterFrame::post(std::function<void()> step)
{
    m_steps.append(std::move(step));
    flushSoon();
}

bool WindowAfterFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Drawing again after a pause starts with an update request to the window.
    if (watched == m_window && event->type() == QEvent::UpdateRequest && !m_steps.isEmpty()) {
        flushSoon();
    }
    return QObject::eventFilter(watched, event);
}

void WindowAfterFrame::flushSoon()
{
    // A missing or destroyed window counts as drawing, so steps still run without one.
    const bool drawing = !m_window || m_window->updatesEnabled();
    if (m_flushQueued || !drawing) {
        return;
    }
    m_flushQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_flushQueued = false;
        flush();
    });
}

void WindowAfterFrame::flush()
{
    // Updates may have been turned off since the timer was queued; the steps then stay for the
    // next update request.
    if (m_window && !m_window->updatesEnabled()) {
        return;
    }
    // Taken out first, so a step that posts another changes a fresh list and not the one being
    // walked.
    const QList<std::function<void()>> due = std::exchange(m_steps, {});
    for (const auto& step : due) {
        step();
    }
}

}  // namespace veskar
