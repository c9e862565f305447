#pragma once

#include <QObject>
#include <QPoint>
#include <QTimer>

#include <functional>

class QScrollArea;
class QScrollBar;

namespace veskar {

class ScrollColumn;

/// Refreshes a scrolling column (or a scroll area) when it is pulled down past its top: by the
/// wheel or a touchpad while the column is at its top, or by dragging an empty part of it down.
/// A round indicator at the top follows the pull; a pull past the threshold refreshes once, a
/// shorter one springs back when the pointer lets go or the wheel rests.
class PullToRefresh : public QObject {
    Q_OBJECT
public:
    /// How far (in logical pixels) a pull goes before it refreshes.
    static constexpr int kThreshold = 80;

    PullToRefresh(ScrollColumn* column, std::function<void()> refresh);
    /// The same over a scroll area: the wheel over its view, a drag on the widget it shows.
    PullToRefresh(QScrollArea* area, std::function<void()> refresh);

    /// How far the column is pulled now (0 at rest).
    double pull() const { return m_pull; }
    QWidget* indicator() const { return m_indicator; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PullToRefresh(QWidget* wheelTarget, QWidget* content, std::function<QScrollBar*()> bar,
        std::function<void()> refresh);
    bool atTop() const;
    void setPull(double pull);
    void release();

    // Where the wheel is read (the column, or the area's view) and what a drag starts on.
    QWidget* m_column;
    QWidget* m_content;
    std::function<QScrollBar*()> m_bar;
    std::function<void()> m_refresh;
    QWidget* m_indicator;
    QTimer m_wheelRest;
    double m_pull = 0;
    bool m_dragging = false;
    QPoint m_dragStart;
};

}  // namespace veskar
