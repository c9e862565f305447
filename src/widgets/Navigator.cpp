#include "widgets/Navigator.h"

#include "widgets/PageTransitionCanvas.h"
#include "widgets/RouteLayer.h"
#include "widgets/ValueAnimation.h"

#include <QKeyEvent>

#include <algorithm>

namespace veskar {

Navigator::Navigator(QWidget* parent) : Themed<QWidget>(parent), m_canvas(new PageTransitionCanvas(this))
{
    setObjectName(QStringLiteral("navigator"));
    setFocusPolicy(Qt::StrongFocus);
}

Navigator::~Navigator()
{
    // Routes still open count as dismissed; their waiters resume while the navigator's
    // members are still whole.
    const QList<Entry> all = m_leaving + m_modals + m_pages;
    m_leaving.clear();
    m_modals.clear();
    m_pages.clear();
    for (const Entry& e : all) {
        delete e.layer;
        delete e.route;
    }
}

Navigator* Navigator::of(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w)))
            return navigator;
    }
    return nullptr;
}

Navigator* Navigator::rootOf(const QWidget* widget)
{
    Navigator* root = nullptr;
    for (Navigator* n = of(widget); n; n = of(n->parentWidget()))
        root = n;
    return root;
}

ViewMode Navigator::viewMode() const
{
    return m_viewModeSource ? m_viewModeSource() : viewModeForWidth(width());
}

QCoro::Task<std::optional<QVariant>> Navigator::push(Route* route)
{
    RouteOutcome::Awaiter done = route->closed();
    open(route);
    co_return co_await done;
}

QCoro::Task<std::optional<QVariant>> Navigator::pushPage(QWidget* page)
{
    return push(new Route(viewMode() == ViewMode::mobile ? RouteKind::page : RouteKind::desktopPage, page));
}

void Navigator::setRootPage(QWidget* page)
{
    open(new Route(RouteKind::page, page));
}

int Navigator::durationOf(const Route* route, bool closing) const
{
    if (route->transitionDuration())
        return *route->transitionDuration();
    const ThemeTokens::Motion& m = theme().tokens().motion;
    switch (route->kind()) {
    case RouteKind::page:
        return closing ? m.pageExit : m.pageEnter;
    case RouteKind::desktopPage:
        return m.desktopPage;
    case RouteKind::sideSheet:
    case RouteKind::bottomSheet:
        return closing ? m.sheetExit : m.sheetEnter;
    case RouteKind::dialog:
        return closing ? m.dialogExit : m.dialogEnter;
    case RouteKind::popup:
        return m.popup;
    case RouteKind::container:
        return m.container;
    }
    return m.medium;
}

Route* Navigator::open(Route* route)
{
    if (!route || route->m_navigator)
        return route;
    route->setParent(this);
    route->m_navigator = this;
    Entry entry{route, new ValueAnimation(durationOf(route, false), Easing::linear, route), nullptr};
    route->m_animation = entry.animation;
    connect(entry.animation, &ValueAnimation::finished, this, [this, route] {
        if (route->m_closing) {
            removeEntry(route);
            return;
        }
        route->setStatus(AnimationStatus::completed);
        if (!route->isModal())
            endPageTransition();
    });
    if (route->isModal()) {
        const QImage behind = route->blurBehind() ? grab().toImage() : QImage();
        entry.layer = new RouteLayer(route, entry.animation, behind, this);
        entry.layer->setGeometry(rect());
        m_modals.append(entry);
        stackLayers();
        entry.layer->show();
        entry.layer->setFocus();
        emit routesChanged();
        route->setStatus(AnimationStatus::forward);
        entry.animation->forward();
        return route;
    }
    QWidget* page = route->content();
    page->setParent(this);
    page->setGeometry(rect());
    const bool first = m_pages.isEmpty();
    // In the stack before it is shown, so the page can tell whether it can be left.
    m_pages.append(entry);
    page->show();
    stackLayers();
    emit routesChanged();
    if (first) {
        entry.animation->setProgress(1);
        route->setStatus(AnimationStatus::completed);
        return route;
    }
    startPageTransition(m_pages.last(), &m_pages[m_pages.size() - 2], false);
    return route;
}

void Navigator::startPageTransition(Entry& entry, Entry* beneath, bool closing)
{
    QWidget* above = entry.route->content();
    QWidget* below = beneath ? beneath->route->content() : nullptr;
    if (below) {
        below->setGeometry(rect());
        below->show();
    }
    above->setGeometry(rect());
    above->show();
    m_canvas->setGeometry(rect());
    m_canvas->start(below ? below->grab() : QPixmap(), above->grab(), entry.route->kind() == RouteKind::page, closing,
        entry.animation);
    stackLayers();
    if (closing) {
        entry.route->setStatus(AnimationStatus::reverse);
        entry.animation->setDuration(durationOf(entry.route, true));
        entry.animation->runTo(0);
    } else {
        entry.route->setStatus(AnimationStatus::forward);
        entry.animation->forward();
    }
}

void Navigator::endPageTransition()
{
    m_canvas->stop();
    layoutPages();
}

void Navigator::closeRoute(Route* route, std::optional<QVariant> result)
{
    auto take = [route](QList<Entry>& list) -> std::optional<Entry> {
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list[i].route == route)
                return list.takeAt(i);
        }
        return std::nullopt;
    };
    route->m_closing = true;
    if (std::optional<Entry> modal = take(m_modals)) {
        modal->layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_leaving.append(*modal);
        emit route->closing();
        emit routesChanged();
        route->setStatus(AnimationStatus::reverse);
        modal->animation->setDuration(durationOf(route, true));
        modal->animation->runTo(0);
    } else {
        const bool wasTop = !m_pages.isEmpty() && m_pages.last().route == route;
        std::optional<Entry> page = take(m_pages);
        if (page) {
            m_leaving.append(*page);
            emit route->closing();
            emit routesChanged();
            if (wasTop && !m_pages.isEmpty())
                startPageTransition(m_leaving.last(), &m_pages.last(), true);
            else
                removeEntry(route);  // a page beneath others goes without a transition
        }
    }
    setFocus();
    route->m_outcome->finish(std::move(result));
}

void Navigator::removeEntry(Route* route)
{
    for (qsizetype i = 0; i < m_leaving.size(); ++i) {
        if (m_leaving[i].route != route)
            continue;
        const Entry e = m_leaving.takeAt(i);
        e.route->setStatus(AnimationStatus::dismissed);
        if (!e.route->isModal() && m_canvas->isRunning())
            m_canvas->stop();
        if (QWidget* content = e.route->content()) {
            content->hide();
            if (!e.layer)
                content->deleteLater();  // a page; a layer takes its content along
        }
        if (e.layer) {
            e.layer->hide();
            e.layer->deleteLater();
        }
        e.route->deleteLater();
        break;
    }
    layoutPages();
}

QList<Route*> Navigator::routes() const
{
    QList<Route*> all;
    for (const Entry& e : m_pages)
        all.append(e.route);
    for (const Entry& e : m_modals)
        all.append(e.route);
    return all;
}

Route* Navigator::topRoute() const
{
    if (!m_modals.isEmpty())
        return m_modals.last().route;
    return topPage();
}

Route* Navigator::topPage() const
{
    return m_pages.isEmpty() ? nullptr : m_pages.last().route;
}

bool Navigator::canPop() const
{
    return !m_modals.isEmpty() || m_pages.size() > 1;
}

bool Navigator::maybePop()
{
    if (!m_modals.isEmpty()) {
        Route* top = m_modals.last().route;
        if (!top->barrierDismissible())
            return false;
        top->close();
        return true;
    }
    if (m_pages.size() > 1) {
        m_pages.last().route->close();
        return true;
    }
    return false;
}

void Navigator::finishTransitions()
{
    const QList<Entry> all = m_pages + m_modals + m_leaving;
    for (const Entry& e : all) {
        if (e.animation->isRunning())
            e.animation->jumpToEnd();
    }
}

void Navigator::layoutPages()
{
    // Only the top page is shown once no transition runs; the others stay alive beneath.
    const bool transition = m_canvas->isRunning();
    for (qsizetype i = 0; i < m_pages.size(); ++i) {
        QWidget* page = m_pages[i].route->content();
        if (!page)
            continue;
        page->setGeometry(rect());
        const bool top = i == m_pages.size() - 1;
        if (!transition)
            page->setVisible(top);
    }
    stackLayers();
}

void Navigator::stackLayers()
{
    // Pages at the bottom, then the transition canvas, then the modal layers in order.
    for (const Entry& e : m_pages) {
        if (e.route->content())
            e.route->content()->lower();
    }
    m_canvas->raise();
    for (const Entry& e : m_leaving) {
        if (e.layer)
            e.layer->raise();
    }
    for (const Entry& e : m_modals)
        e.layer->raise();
}

void Navigator::resizeEvent(QResizeEvent*)
{
    m_canvas->setGeometry(rect());
    for (const Entry& e : m_modals + m_leaving) {
        if (e.layer)
            e.layer->setGeometry(rect());
    }
    layoutPages();
}

void Navigator::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && maybePop()) {
        event->accept();
        return;
    }
    Themed<QWidget>::keyPressEvent(event);
}

}  // namespace veskar
