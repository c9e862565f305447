#pragma once

#include "widgets/RouteMotion.h"
#include "widgets/Themed.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace veskar {

class OpenContainer;
class Route;

/// The page of an open container. While its route moves it paints a container growing from
/// the closed view's place to the whole navigator (or shrinking back), showing pictures of
/// the closed and the open view scaled to its width; once open it shows the open view itself.
class OpenContainerView : public Themed<QWidget> {
    Q_OBJECT
public:
    /// Takes the open view.
    OpenContainerView(OpenContainer* source, QWidget* openView, QWidget* parent = nullptr);

    /// Follows the route's statuses and animation; the route's content is this view.
    void follow(Route* route);

    /// What the moving container shows at the route animation's current progress.
    struct Frame {
        QRectF rect;  // in this view's coordinates, which are the navigator's
        QColor color;
        double closedOpacity = 0;
        double openOpacity = 0;
        bool closedLayer = false;  // the picture of the closed view is drawn
    };
    Frame frame() const;
    /// Where the container starts (the closed view's place) and ends (the navigator).
    QRectF beginRect() const { return m_begin; }
    QRectF endRect() const { return m_end; }
    /// The direction changed before the animation ended.
    bool interrupted() const { return RouteMotion::isInterrupted(m_last, m_previous); }
    QWidget* openView() const { return m_open; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onStatus(AnimationStatus status);
    void measure();
    void takePictures();
    void drawLayer(QPainter& p, const QPixmap& picture, const QRectF& container, double opacity) const;

    QPointer<OpenContainer> m_source;
    QWidget* m_open;
    QWidget* m_closedLayer = nullptr;
    QPixmap m_openPicture;
    QPixmap m_closedPicture;
    QRectF m_begin;
    QRectF m_end;
    AnimationStatus m_last = AnimationStatus::dismissed;
    AnimationStatus m_previous = AnimationStatus::dismissed;
    QPointer<Route> m_route;
};

}  // namespace veskar
