#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class QWidget;

namespace veskar {

/// Stops drawing the window a while after nobody looks at it (hidden, or the focus went
/// elsewhere) and starts again at once when the user comes back. Only painting stops: timers,
/// the core connection and all other work go on.
class Render : public QObject {
    Q_OBJECT

public:
    /// `window` is the top-level window whose painting is paused; `delay` how long after the
    /// last pause request drawing stops.
    explicit Render(QWidget* window, std::chrono::milliseconds delay = std::chrono::seconds(5),
        QObject* parent = nullptr);

    /// Stops drawing after the delay; a new call starts the delay again.
    void pause();
    /// Cancels a pending pause and draws again at once.
    void resume();
    /// Drawing goes on now and stops after the delay (the user just acted).
    void active();

    bool paused() const { return m_paused; }

signals:
    /// "pause" or "resume", once per change.
    void logged(const QString& line);

private:
    void pauseNow();
    void resumeNow();

    QPointer<QWidget> m_window;
    QTimer m_delay;
    bool m_paused = false;
};

}  // namespace veskar
