/*
 * Runs the closed side of a container that grows into a page. A tap, the closed view's action and
 * open() all lead to push(), which builds the open view, wraps it in a route and hands that to the
 * navigator. From then on the route's status decides what shows here: an empty box during
 * movement, nothing while the page is open, the closed view again after dismissal. While m_route
 * is set, push() returns that route instead of building a second page.
 */
#include "widgets/OpenContainer.h"

#include "widgets/Navigator.h"
#include "widgets/OpenContainerView.h"
#include "widgets/Route.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace veskar {

OpenContainer::OpenContainer(ClosedBuilder closedBuilder, OpenBuilder openBuilder, QWidget* parent)
    : OpenContainer(std::move(closedBuilder), std::move(openBuilder), Options{}, parent)
{ }

OpenContainer::OpenContainer(ClosedBuilder closedBuilder, OpenBuilder openBuilder, Options options, QWidget* parent)
    : Themed<QWidget>(parent), m_closedBuilder(std::move(closedBuilder)), m_openBuilder(std::move(openBuilder)),
      m_options(options), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("openContainer"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    // The builder may keep this action but must not call it while building, since m_closed is set
    // only when it returns.
    m_closed = m_closedBuilder ? m_closedBuilder([this] { push(); }) : nullptr;
    if (!m_closed)
        m_closed = new QWidget;
    // Hidden while its page is open, the closed view keeps its place in the list.
    QSizePolicy policy = m_closed->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_closed->setSizePolicy(policy);
    m_layout->addWidget(m_closed);
}

QWidget* OpenContainer::buildClosedLayer() const
{
    // May give null; the caller takes the new widget and has to parent or delete it.
    return m_closedBuilder ? m_closedBuilder([] {}) : nullptr;
}

QCoro::Task<std::optional<QVariant>> OpenContainer::open()
{
    Route* route = push();
    if (!route)
        co_return std::nullopt;
    RouteOutcome::Awaiter done = route->closed();
    co_return co_await done;
}

Navigator* OpenContainer::targetNavigator() const
{
    return m_options.useRootNavigator ? Navigator::rootOf(this) : Navigator::of(this);
}

Route* OpenContainer::push()
{
    if (m_route)
        return m_route;
    Navigator* navigator = targetNavigator();
    if (!navigator)
        return nullptr;
    // The open view's close action needs the route, which needs the open view first.
    auto self = std::make_shared<QPointer<Route>>();
    QWidget* openView = m_openBuilder ? m_openBuilder([self](std::optional<QVariant> result) {
        // Empty until the route exists and again once it is destroyed; closing at either time does
        // nothing.
        if (Route* route = *self)
            route->close(std::move(result));
    })
                                      : nullptr;
    auto* view = new OpenContainerView(this, openView ? openView : new QWidget);
    auto* route = new Route(RouteKind::container, view);
    *self = route;
    route->setBarrierColor(QColor(Qt::transparent));
    route->setTransitionDuration(m_options.transitionDuration);
    m_route = route;
    // Both sides connect before open(), so that neither misses the first status. This container
    // connects first and so is told first: its placeholder is already set when the view measures
    // and takes its pictures.
    follow(route);
    view->follow(route);
    navigator->open(route);
    return route;
}

void OpenContainer::follow(Route* route)
{
    connect(route, &Route::statusChanged, this, [this, route](AnimationStatus status) {
        // A late signal from an earlier route must not disturb the one open now.
        if (route != m_route)
            return;
        switch (status) {
        case AnimationStatus::forward:
        case AnimationStatus::reverse:
            showPlaceholder(size());
            break;
        case AnimationStatus::completed:
            showPlaceholder(std::nullopt);
            setClosedViewVisible(false);
            break;
        case AnimationStatus::dismissed:
            showPlaceholder(std::nullopt);
            setClosedViewVisible(true);
            // Lets the next push() open a new page instead of returning this finished route.
            m_route = nullptr;
            break;
        }
    });
    // A route that goes without shrinking back (its navigator went away) gives the closed
    // view back once the navigator's teardown is over.
    connect(route, &QObject::destroyed, this, [this] {
        // Already dismissed in the normal way, so there is nothing to give back.
        if (m_visible && !m_placeholder)
            return;
        QTimer::singleShot(0, this, [this] {
            // A new route may have opened before the timer fired; its status now governs the
            // closed view.
            if (m_route)
                return;
            showPlaceholder(std::nullopt);
            setClosedViewVisible(true);
        });
    });
}

void OpenContainer::showPlaceholder(std::optional<QSize> size)
{
    m_placeholder = size;
    // Both states must allow the closed view: during growth m_visible is still true and the
    // placeholder alone hides it, while on the open page it is the other way round.
    m_closed->setVisible(m_visible && !m_placeholder);
    updateGeometry();
    update();
}

void OpenContainer::setClosedViewVisible(bool visible)
{
    m_visible = visible;
    m_closed->setVisible(m_visible && !m_placeholder);
    update();
}

QSize OpenContainer::sizeHint() const
{
    return m_placeholder ? *m_placeholder : Themed<QWidget>::sizeHint();
}

void OpenContainer::paintEvent(QPaintEvent*)
{
    if (!m_closed->isVisible())
        return;  // an empty box in the closed view's place
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_options.antialiasedClip);
    p.fillRect(QRectF(rect()), theme().colorScheme().surface);
}

void OpenContainer::mousePressEvent(QMouseEvent* event)
{
    // Reaches the container only when the closed view did not take the press itself.
    m_pressed = m_options.tappable && event->button() == Qt::LeftButton;
    if (m_pressed)
        event->accept();
    else
        Themed<QWidget>::mousePressEvent(event);
}

void OpenContainer::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged off the container and released outside opens nothing.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (!tap) {
        Themed<QWidget>::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    push();
}

}  // namespace veskar
