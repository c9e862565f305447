#pragma once

#include "control/AfterFrame.h"
#include "control/Throttler.h"

#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace veskar {

/// Passes a list that changes many times a second (the requests, the log) on to a screen at
/// most once per window: the first change opens a window, and when it closes the list as it is
/// then is handed over after the next drawn frame, unless it equals what was handed over last.
/// Changes while a window is open wait for its end; a window or a frame step that falls due
/// after the follower is gone does nothing.
template<class T> class LiveListFollower {
public:
    using Read = std::function<QList<T>()>;
    using Apply = std::function<void(const QList<T>&)>;

    LiveListFollower(Scheduler& scheduler, AfterFrame& frame, QString key, std::chrono::milliseconds window, Read read,
        Apply apply)
        : m_throttler(scheduler), m_frame(frame), m_key(std::move(key)), m_window(window), m_read(std::move(read)),
          m_apply(std::move(apply)), m_shown(m_read())
    { }

    /// The list handed over last (at first the list at creation).
    const QList<T>& shown() const { return m_shown; }

    /// The source changed.
    void changed()
    {
        m_throttler.call(
            m_key,
            [this] {
                QList<T> latest = m_read();
                if (latest == m_shown) {
                    return;
                }
                m_frame.post([alive = std::weak_ptr<bool>(m_alive), this, latest = std::move(latest)] {
                    if (!alive.lock()) {
                        return;
                    }
                    m_shown = latest;
                    m_apply(m_shown);
                });
            },
            m_window);
    }

private:
    Throttler m_throttler;
    AfterFrame& m_frame;
    QString m_key;
    std::chrono::milliseconds m_window;
    Read m_read;
    Apply m_apply;
    QList<T> m_shown;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace veskar
