/*
 * Lays eight grip widgets over the border of a window and resizes the window from them. A press on
 * a grip asks the owner to start the system's resize; if that is refused, the grip remembers the
 * pointer and the geometry and sets the window's geometry itself on each mouse move until the
 * release. The owner filters the window's events to place the grips again, and raise them,
 * whenever its size, state or children change.
 */
#include "shell/WindowResizeEdges.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace veskar {

namespace {

Qt::CursorShape cursorOf(Qt::Edges edges)
{
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right lie on the diagonal that falls to the right, the other two
        // corners on the rising one.
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

// The geometry the window takes when the edges are dragged by `delta`, kept at its minimum
// size by holding the opposite edges still.
QRect resized(QRect start, Qt::Edges edges, QPoint delta, QSize minimum)
{
    QRect r = start;
    // QRect's right() is left + width - 1, hence the 1 added here and taken off below. A window
    // from 100 with width 400 has its right at 499; with a minimum of 300 its left stops at 499 +
    // 1 - 300 = 200, which leaves exactly 300.
    if (edges & Qt::LeftEdge)
        r.setLeft(std::min(start.left() + delta.x(), start.right() + 1 - minimum.width()));
    if (edges & Qt::RightEdge)
        r.setRight(std::max(start.right() + delta.x(), start.left() + minimum.width() - 1));
    if (edges & Qt::TopEdge)
        r.setTop(std::min(start.top() + delta.y(), start.bottom() + 1 - minimum.height()));
    if (edges & Qt::BottomEdge)
        r.setBottom(std::max(start.bottom() + delta.y(), start.top() + minimum.height() - 1));
    return r;
}

}  // namespace

// A strip bound to one set of edges. `m_pressAt` is set only while the grip does the resizing
// itself, so it doubles as the sign that a drag is running.
class WindowResizeEdges::Grip final : public QWidget {
public:
    Grip(WindowResizeEdges& owner, Qt::Edges edges, QWidget* parent) : QWidget(parent), m_owner(owner), m_edges(edges)
    {
        setCursor(cursorOf(edges));
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
    }

    Qt::Edges edges() const { return m_edges; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        event->accept();
        if (m_owner.startResize(m_edges))
            return;
        // The system does not resize: the drag does, from where it began.
        m_pressAt = event->globalPosition().toPoint();
        m_startGeometry = window()->geometry();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // With mouse tracking on, moves arrive without a pressed button too; they must not resize.
        if (!m_pressAt)
            return;
        QWidget* w = window();
        // Worked out from the starting geometry and the whole movement, not step by step, so after
        // a stop at the minimum size the edge meets the pointer again on its way back. An unset
        // minimum is zero and is raised to one pixel.
        w->setGeometry(resized(m_startGeometry, m_edges, event->globalPosition().toPoint() - *m_pressAt,
            w->minimumSize().expandedTo(QSize(1, 1))));
    }
    void mouseReleaseEvent(QMouseEvent*) override { m_pressAt.reset(); }

private:
    WindowResizeEdges& m_owner;
    Qt::Edges m_edges;
    std::optional<QPoint> m_pressAt;
    QRect m_startGeometry;
};

WindowResizeEdges::WindowResizeEdges(QWidget* window, std::function<bool(Qt::Edges)> startSystemResize)
    : QObject(window), m_window(window), m_startSystemResize(std::move(startSystemResize))
{
    if (!m_window)
        return;
    const Qt::Edges all[] = {Qt::LeftEdge, Qt::RightEdge, Qt::TopEdge, Qt::BottomEdge, Qt::TopEdge | Qt::LeftEdge,
        Qt::TopEdge | Qt::RightEdge, Qt::BottomEdge | Qt::LeftEdge, Qt::BottomEdge | Qt::RightEdge};
    for (const Qt::Edges edges : all) {
        auto* grip = new Grip(*this, edges, m_window);
        grip->setObjectName(QStringLiteral("resizeGrip_%1").arg(static_cast<int>(edges)));
        m_grips.append(grip);
    }
    // Installed once all grips exist, so adding them does not run `place()` for each through
    // ChildAdded.
    m_window->installEventFilter(this);
    place();
}

WindowResizeEdges::~WindowResizeEdges() = default;

QWidget* WindowResizeEdges::grip(Qt::Edges edges) const
{
    for (Grip* g : m_grips) {
        if (g->edges() == edges)
            return g;
    }
    return nullptr;
}

bool WindowResizeEdges::startResize(Qt::Edges edges)
{
    // A function that was passed in replaces the native call altogether; its false makes the grip
    // resize the window itself.
    if (m_startSystemResize)
        return m_startSystemResize(edges);
    // There is no handle before the native window is created; that counts as a refusal too.
    QWindow* handle = m_window ? m_window->windowHandle() : nullptr;
    return handle && handle->startSystemResize(edges);
}

void WindowResizeEdges::place()
{
    if (!m_window)
        return;
    const QRect r = m_window->rect();
    // A window that covers the screen's available area has no edge to drag; its outer pixels
    // belong to what it shows there (the scroll bar of a list at its right).
    const QScreen* screen = m_window->screen();
    const bool fillsScreen = screen && m_window->frameGeometry().contains(screen->availableGeometry());
    const bool resizable = !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !fillsScreen;
    const int g = kGrip;
    for (Grip* grip : m_grips) {
        const Qt::Edges e = grip->edges();
        // Corners are squares of the grip's width and the edges fill the span between them, so
        // none overlap. In a window of 800 x 600 with grips of 6, the right edge is at 794, 6 and
        // measures 6 x 588; the bottom right corner is at 794, 594.
        const int x = (e & Qt::LeftEdge) ? 0 : (e & Qt::RightEdge) ? r.width() - g : g;
        const int y = (e & Qt::TopEdge) ? 0 : (e & Qt::BottomEdge) ? r.height() - g : g;
        const int w = (e & (Qt::LeftEdge | Qt::RightEdge)) ? g : r.width() - 2 * g;
        const int h = (e & (Qt::TopEdge | Qt::BottomEdge)) ? g : r.height() - 2 * g;
        grip->setGeometry(x, y, w, h);
        grip->setVisible(resizable);
        grip->raise();
    }
}

bool WindowResizeEdges::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::WindowStateChange:
        case QEvent::ChildAdded:
        case QEvent::Show:
            // A child added later must not cover the grips.
            place();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veskar
