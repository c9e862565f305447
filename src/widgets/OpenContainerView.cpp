/*
 * Draws the container as it moves between the closed view's place and the whole navigator. Each
 * forward or reverse status measures both rectangles and takes fresh pictures; the animation's
 * steps then only repaint, with frame() deriving rectangle, colour and opacities from the
 * progress. The live open view is shown only while the route is completed. follow() has to come
 * before the route opens, or the first status, and with it the measuring, is missed.
 */
#include "widgets/OpenContainerView.h"

#include "widgets/Interpolate.h"
#include "widgets/Navigator.h"
#include "widgets/OpenContainer.h"
#include "widgets/Route.h"
#include "widgets/ValueAnimation.h"

#include <QLayout>
#include <QPainter>

#include <algorithm>

namespace veskar {

OpenContainerView::OpenContainerView(OpenContainer* source, QWidget* openView, QWidget* parent)
    : Themed<QWidget>(parent), m_source(source), m_open(openView)
{
    setObjectName(QStringLiteral("openContainerView"));
    // The view takes the open page as its child; it must not be null.
    m_open->setParent(this);
    m_open->hide();
}

void OpenContainerView::follow(Route* route)
{
    m_route = route;
    connect(route, &Route::statusChanged, this, &OpenContainerView::onStatus);
}

void OpenContainerView::onStatus(AnimationStatus status)
{
    m_previous = m_last;
    m_last = status;
    if (status == AnimationStatus::forward && m_route && m_route->animation())
        connect(m_route->animation(), &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    if (status == AnimationStatus::forward || status == AnimationStatus::reverse) {
        // Measuring comes first because the pictures are taken at the sizes of m_end and m_begin.
        measure();
        takePictures();
    }
    const bool open = status == AnimationStatus::completed;
    if (open)
        m_open->setGeometry(rect());
    m_open->setVisible(open);
    update();
}

void OpenContainerView::measure()
{
    const Navigator* navigator = m_route ? m_route->navigator() : nullptr;
    m_end = navigator ? QRectF(navigator->rect()) : QRectF(rect());
    // The closed view stays where it was while its page is open; without it (its list was
    // rebuilt meanwhile) the container shrinks back to where it last stood.
    if (!m_source || !navigator)
        return;
    // mapTo() needs the navigator to be an ancestor; otherwise the way goes through global
    // coordinates: a source at (140, 260) and a navigator at (100, 60) give (40, 200).
    const QPoint at = navigator->isAncestorOf(m_source) ? m_source->mapTo(navigator, QPoint())
                                                        : navigator->mapFromGlobal(m_source->mapToGlobal(QPoint()));
    m_begin = QRectF(at, m_source->size());
}

void OpenContainerView::takePictures()
{
    const auto picture = [](QWidget* w, QSizeF size) {
        // The widget may be hidden, so its layout is activated by hand to place the children for
        // the new size before the grab.
        w->resize(size.toSize());
        if (QLayout* layout = w->layout())
            layout->activate();
        return w->grab();
    };
    m_openPicture = picture(m_open, m_end.size());
    // Without a source or a size, the closed picture of the last movement stays in use.
    if (!m_source || m_begin.isEmpty())
        return;
    // Built once and kept as a hidden child for later movements.
    if (!m_closedLayer) {
        m_closedLayer = m_source->buildClosedLayer();
        if (!m_closedLayer)
            return;
        m_closedLayer->setParent(this);  // in the navigator's theme
        m_closedLayer->hide();
    }
    m_closedPicture = picture(m_closedLayer, m_begin.size());
}

OpenContainerView::Frame OpenContainerView::frame() const
{
    const double v = m_route && m_route->animation() ? m_route->animation()->progress() : 0.0;
    const bool closing = m_last == AnimationStatus::reverse;
    const bool turned = interrupted();
    const RouteMotion::ContainerSequences sequences = RouteMotion::containerSequences(closing, turned);
    const QColor closedColor = theme().colorScheme().surface;
    const QColor openColor = theme().colorScheme().surface;
    Frame f;
    f.rect = interpolate(m_begin, m_end, RouteMotion::containerProgress(v, closing, turned));
    f.color = interpolate(closedColor, openColor, sequences.color.valueAt(v));
    f.closedOpacity = sequences.closedOpacity.valueAt(v);
    f.openOpacity = sequences.openOpacity.valueAt(v);
    // While the closed view itself is on show its picture would only double it.
    f.closedLayer = !m_source || m_source->placeholderSize().has_value();
    return f;
}

void OpenContainerView::drawLayer(QPainter& p, const QPixmap& picture, const QRectF& container, double opacity) const
{
    if (picture.isNull() || opacity <= 0)
        return;
    // Scaled to the container's width, from its top-left corner; what falls below is cut off.
    const QSizeF size = picture.deviceIndependentSize();
    if (size.width() <= 0)
        return;
    // A 400 by 800 picture in a 200 by 300 container has scale 0.5 and would be 400 high, so 300
    // is shown. The source rectangle is in device pixels: at ratio 2 it is 800 wide and 300 / 0.5
    // * 2 = 1200 high.
    const double scale = container.width() / size.width();
    const double shownHeight = std::min(container.height(), size.height() * scale);
    const double ratio = picture.devicePixelRatio();
    p.setOpacity(opacity);
    p.drawPixmap(QRectF(container.topLeft(), QSizeF(container.width(), shownHeight)), picture,
        QRectF(0, 0, size.width() * ratio, shownHeight / scale * ratio));
    p.setOpacity(1);
}

void OpenContainerView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_last == AnimationStatus::completed) {
        // Only the background is needed here, as the live open view, a child, paints itself above
        // it.
        p.fillRect(rect(), theme().colorScheme().surface);
        return;
    }
    const bool smooth = !m_source || m_source->options().antialiasedClip;
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Frame f = frame();
    // Without smoothing the rectangle grows outwards to whole pixels: edges at 10.4 and 50.2
    // become 10 and 51.
    const QRectF container = smooth ? f.rect : QRectF(f.rect.toAlignedRect());
    if (container.isEmpty())
        return;
    p.fillRect(container, f.color);
    // The closed picture goes first, so that the open one fades in above it.
    if (f.closedLayer)
        drawLayer(p, m_closedPicture, container, f.closedOpacity);
    drawLayer(p, m_openPicture, container, f.openOpacity);
}

void OpenContainerView::resizeEvent(QResizeEvent*)
{
    // During movement takePictures() sets the open view's size, so it follows this widget only at
    // rest.
    if (m_last == AnimationStatus::completed)
        m_open->setGeometry(rect());
}

}  // namespace veskar
