#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>

class QScrollArea;
class QScrollBar;
class QShortcut;

namespace veskar {

class ScrollColumn;

/// Refreshes a scrolling column (or a scroll area) when it is pulled down past its top: by the
/// wheel or a touchpad while the column is at its top, or by dragging an empty part of it down.
/// A round indicator at the top follows the pull. One gesture refreshes at most once: a drag
/// when the pointer lets go, a wheel or touchpad pull when the wheel has rested, and only when
/// the column was at its top as the gesture began (a fling that scrolls up to the top does not
/// pull); a wheel pull needs more than two notches. F5 and Ctrl+R refresh the visible list too.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    /// How far (in logical pixels) a pull goes past which it refreshes: more than two wheel
    /// notches.
    static constexpr int kThreshold = 80;
    /// How long the wheel stays still before its gesture counts as over.
    static constexpr std::chrono::milliseconds kRestDelay{350};

    PullToRefresh(ScrollColumn* column, std::function<void()> refresh);
    /// The same over a scroll area: the wheel over its view, a drag on the widget it shows.
    PullToRefresh(QScrollArea* area, std::function<void()> refresh);
    ~PullToRefresh() override;

    /// How far the column is pulled now (0 at rest).
    double pull() const { return m_pull; }
    QWidget* indicator() const { return m_indicator; }
    /// How long the wheel must rest to end a gesture (tests make it short).
    void setRestDelay(std::chrono::milliseconds delay);
    /// The widget whose showing and focus decide whether F5 and Ctrl+R reach this list: the
    /// column itself by default, or a view around it that shows a failure in its place (so the
    /// keys retry while the column is hidden).
    void setKeyScope(QWidget* scope);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PullToRefresh(QWidget* wheelTarget, QWidget* content, std::function<QScrollBar*()> bar,
        std::function<void()> refresh);
    bool atTop() const;
    void dropKeys();
    void setPull(double pull);
    void release();
    void wheelRested();
    /// The one of the visible instances that a refresh key in `window` is for.
    static PullToRefresh* keyTarget(const QWidget* window);

    /// What the wheel does in the gesture under way.
    enum class WheelGesture { none, pulling, scrolling };

    // Where the wheel is read (the column, or the area's view) and what a drag starts on.
    QWidget* m_column;
    QWidget* m_content;
    std::function<QScrollBar*()> m_bar;
    std::function<void()> m_refresh;
    QWidget* m_indicator;
    QPointer<QWidget> m_keyScope;
    // The shortcuts on the scope; they go with this object or with the scope, whichever goes first.
    QList<QPointer<QShortcut>> m_keys;
    QTimer m_wheelRest;
    double m_pull = 0;
    WheelGesture m_wheel = WheelGesture::none;
    bool m_dragging = false;
    QPoint m_dragStart;
};

}  // namespace veskar
