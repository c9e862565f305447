#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace veskar {

/// Lets a frameless window be resized from its four edges and four corners: thin grips along
/// the border, above everything inside, show the resize cursor of their edge and hand a press
/// to the system's own resize. Where the system cannot resize (no support), a drag of the grip
/// resizes the window directly, never below its minimum size. Hidden while the window is
/// maximised or full screen, or covers its screen's available area.
class WindowResizeEdges : public QObject {
    Q_OBJECT
public:
    /// How wide the grips are, in logical pixels.
    static constexpr int kGrip = 6;

    /// `startSystemResize` begins the system's resize from the edges; false when the system
    /// cannot (default: the window's own native window).
    WindowResizeEdges(QWidget* window, std::function<bool(Qt::Edges)> startSystemResize = {});
    ~WindowResizeEdges() override;

    /// The grip of the edges (one edge, or two for a corner); none for other values.
    QWidget* grip(Qt::Edges edges) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Grip;
    void place();
    bool startResize(Qt::Edges edges);

    QPointer<QWidget> m_window;
    std::function<bool(Qt::Edges)> m_startSystemResize;
    QList<Grip*> m_grips;
};

}  // namespace veskar
