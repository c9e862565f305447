#include "widgets/Navigator.h"

#include "widgets/FocusChain.h"
#include "widgets/PageTransitionCanvas.h"
#include "widgets/RouteLayer.h"
#include "widgets/ValueAnimation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace veskar {

Navigator::Navigator(QWidget* parent) : Themed<QWidget>(parent), m_canvas(new PageTransitionCanvas(this))
{
    setObjectName(QStringLiteral("navigator"));
    // It holds the focus for its routes (setFocus) and takes a click, but it draws nothing of
    // its own to show the focus, so Tab passes it by.
    setFocusPolicy(Qt::ClickFocus);
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        connect(app, &QApplication::focusChanged, this, &Navigator::followFocus);
    }
}

Navigator::~Navigator()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        disconnect(app, nullptr, this, nullptr);
    }
    // Routes still open count as dismissed; their waiters resume while the navigator's
    // members are still whole.
    const QList<Entry> all = m_leaving + m_routes;
    m_leaving.clear();
    m_routes.clear();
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

QWidget* Navigator::widgetOf(const Entry& entry)
{
    if (entry.layer) {
        return entry.layer;
    }
    return entry.route->content();
}

qsizetype Navigator::topPageIndex() const
{
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
        if (!m_routes[i].route->isModal()) {
            return i;
        }
    }
    return -1;
}

Route* Navigator::open(Route* route)
{
    if (!route || route->m_navigator)
        return route;
    dropMenus();
    route->setParent(this);
    route->m_navigator = this;
    QWidget* focused = window()->focusWidget();
    Entry entry{route, new ValueAnimation(durationOf(route, false), Easing::linear, route), nullptr, ++m_lastOrder,
        focused};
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
        m_routes.append(entry);
        stackLayers();
        entry.layer->show();
        focusRoute(entry, nullptr);
        emit routesChanged();
        route->setStatus(AnimationStatus::forward);
        entry.animation->forward();
        return route;
    }
    // A page lies above everything open before it, modal routes included: a page opened from
    // inside a sheet covers the sheet until it closes.
    const bool first = m_routes.isEmpty();
    const QPixmap beneath = first ? QPixmap() : pictureBeneath(entry.order);
    QWidget* page = route->content();
    page->setParent(this);
    page->setGeometry(rect());
    // In the stack before it is shown, so the page can tell whether it can be left.
    m_routes.append(entry);
    page->show();
    stackLayers();
    emit routesChanged();
    if (first) {
        entry.animation->setProgress(1);
        route->setStatus(AnimationStatus::completed);
        return route;
    }
    focusRoute(entry, nullptr);
    startPageTransition(route, entry.animation, beneath, false);
    return route;
}

QPixmap Navigator::pictureBeneath(quint64 order)
{
    // From the topmost page beneath up: that page hides what lies under it.
    QList<QPointer<QWidget>> shown;
    for (const Entry& e : m_routes) {
        if (e.order >= order) {
            break;
        }
        if (!e.route->isModal()) {
            shown.clear();
        }
        if (QWidget* w = widgetOf(e)) {
            shown.append(w);
        }
    }
    if (shown.isEmpty()) {
        return {};
    }
    const qreal ratio = devicePixelRatioF();
    QPixmap picture((QSizeF(size()) * ratio).toSize());
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (const QPointer<QWidget>& w : shown) {
        if (!w) {
            continue;
        }
        w->setGeometry(rect());
        w->show();
        w->render(&painter, w->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    return picture;
}

void Navigator::startPageTransition(Route* route, ValueAnimation* animation, const QPixmap& beneath, bool closing)
{
    QWidget* above = route->content();
    above->setGeometry(rect());
    above->show();
    m_transition = route;
    m_canvas->setGeometry(rect());
    m_canvas->start(beneath, above->grab(), route->kind() == RouteKind::page, closing, animation);
    stackLayers();
    if (closing) {
        route->setStatus(AnimationStatus::reverse);
        animation->setDuration(durationOf(route, true));
        animation->runTo(0);
    } else {
        route->setStatus(AnimationStatus::forward);
        animation->forward();
    }
}

void Navigator::endPageTransition()
{
    m_canvas->stop();
    m_transition.clear();
    layoutPages();
}

void Navigator::closeRoute(Route* route, std::optional<QVariant> result)
{
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].route == route) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        return;
    }
    const bool wasTop = at == m_routes.size() - 1;
    route->m_closing = true;
    const Entry entry = m_routes.takeAt(at);
    m_leaving.append(entry);
    emit route->closing();
    emit routesChanged();
    if (route->isModal()) {
        entry.layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        route->setStatus(AnimationStatus::reverse);
        entry.animation->setDuration(durationOf(route, true));
        entry.animation->runTo(0);
    } else {
        // The top page leaves over what comes back; a page beneath others goes without a
        // transition, and so does one with no page beneath it.
        bool covered = false;
        for (qsizetype i = at; i < m_routes.size(); ++i) {
            covered = covered || !m_routes[i].route->isModal();
        }
        bool pageBeneath = false;
        for (qsizetype i = 0; i < at; ++i) {
            pageBeneath = pageBeneath || !m_routes[i].route->isModal();
        }
        if (!covered && pageBeneath) {
            startPageTransition(route, entry.animation, pictureBeneath(entry.order), true);
        } else {
            removeEntry(route);
        }
    }
    if (wasTop && !m_routes.isEmpty()) {
        if (!m_canvas->isRunning()) {
            layoutPages();
        }
        focusRoute(m_routes.last(), entry.focusBefore);
    } else if (wasTop) {
        setFocus();
    }
    route->m_outcome->finish(std::move(result));
}

void Navigator::removeEntry(Route* route)
{
    for (qsizetype i = 0; i < m_leaving.size(); ++i) {
        if (m_leaving[i].route != route)
            continue;
        const Entry e = m_leaving.takeAt(i);
        e.route->setStatus(AnimationStatus::dismissed);
        if (!e.route->isModal() && m_canvas->isRunning() && (!m_transition || m_transition == e.route)) {
            m_canvas->stop();
            m_transition.clear();
        }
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

void Navigator::dropMenus()
{
    // A menu does not stay open under what opens next, nor in the picture of what lies behind
    // a blurred sheet: it closes at once.
    QList<QPointer<Route>> menus;
    for (const Entry& e : m_routes) {
        if (e.route->kind() == RouteKind::popup) {
            menus.append(e.route);
        }
    }
    for (const QPointer<Route>& menu : menus) {
        if (menu) {
            menu->close();
        }
    }
    QList<QPointer<Route>> leaving;
    for (const Entry& e : m_leaving) {
        if (e.route->kind() == RouteKind::popup) {
            leaving.append(e.route);
        }
    }
    for (const QPointer<Route>& menu : leaving) {
        if (menu && menu->animation()) {
            menu->animation()->stop();
            removeEntry(menu);
        }
    }
}

QList<Route*> Navigator::routes() const
{
    QList<Route*> all;
    for (const Entry& e : m_routes)
        all.append(e.route);
    return all;
}

Route* Navigator::topRoute() const
{
    return m_routes.isEmpty() ? nullptr : m_routes.last().route;
}

Route* Navigator::topPage() const
{
    const qsizetype at = topPageIndex();
    return at < 0 ? nullptr : m_routes[at].route;
}

bool Navigator::canPop() const
{
    return m_routes.size() > 1 || (m_routes.size() == 1 && m_routes.first().route->isModal());
}

bool Navigator::maybePop()
{
    if (m_routes.isEmpty()) {
        return false;
    }
    Route* top = m_routes.last().route;
    if (const std::function<void()> action = top->backAction()) {
        action();
        return true;
    }
    // A route that may not be dismissed stays, a page as much as a dialog, and the root page is
    // never popped.
    if (!top->barrierDismissible() || (!top->isModal() && m_routes.size() == 1)) {
        return false;
    }
    top->close();
    return true;
}

void Navigator::finishTransitions()
{
    const QList<Entry> all = m_routes + m_leaving;
    for (const Entry& e : all) {
        if (e.animation->isRunning())
            e.animation->jumpToEnd();
    }
}

void Navigator::keepAbove(QWidget* floating)
{
    if (!floating || floating->parentWidget() != this) {
        return;
    }
    m_floating.removeIf([floating](const Floating& f) { return !f.widget || f.widget == floating; });
    m_floating.append({floating, m_lastOrder});
    stackLayers();
}

void Navigator::layoutPages()
{
    // The top page covers what lies under it: those stay alive but hidden. While a transition
    // runs, its canvas covers them and they stay as they are.
    const bool transition = m_canvas->isRunning();
    const qsizetype top = topPageIndex();
    for (qsizetype i = 0; i < m_routes.size(); ++i) {
        QWidget* w = widgetOf(m_routes[i]);
        if (!w)
            continue;
        w->setGeometry(rect());
        if (!transition)
            w->setVisible(i >= top);
    }
    stackLayers();
}

void Navigator::stackLayers()
{
    // Every route where it lies (a leaving one in its place until its exit ends), the transition
    // canvas right above the page whose transition it plays, and each floating bar above the
    // routes that were open when it showed.
    QList<const Entry*> all;
    for (const Entry& e : m_routes) {
        all.append(&e);
    }
    for (const Entry& e : m_leaving) {
        all.append(&e);
    }
    std::sort(all.begin(), all.end(), [](const Entry* a, const Entry* b) { return a->order < b->order; });
    m_floating.removeIf([this](const Floating& f) { return !f.widget || f.widget->parentWidget() != this; });
    m_canvas->lower();
    qsizetype floating = 0;
    const auto raiseFloating = [this, &floating](quint64 below) {
        for (; floating < m_floating.size() && m_floating[floating].above < below; ++floating) {
            m_floating[floating].widget->raise();
        }
    };
    for (const Entry* e : all) {
        raiseFloating(e->order);
        if (QWidget* w = widgetOf(*e)) {
            w->raise();
        }
        if (m_canvas->isRunning() && e->route == m_transition) {
            m_canvas->raise();
        }
    }
    raiseFloating(std::numeric_limits<quint64>::max());
}

QWidget* Navigator::focusScope() const
{
    return m_routes.isEmpty() ? nullptr : widgetOf(m_routes.last());
}

void Navigator::focusRoute(const Entry& entry, QWidget* before)
{
    QWidget* scope = widgetOf(entry);
    if (!scope) {
        return;
    }
    const auto inside = [scope](const QWidget* w) {
        return w && (w == scope || scope->isAncestorOf(w));
    };
    if (inside(before) && before->isEnabled() && before->isVisibleTo(this)) {
        before->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A page that put the focus on one of its own controls while it was made keeps it there.
    if (inside(window()->focusWidget()) && window()->focusWidget() != scope) {
        return;
    }
    if (entry.route->kind() == RouteKind::dialog) {
        if (QWidget* field = FocusChain::firstTextField(scope)) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // The route's own widget draws nothing of the focus: a keyboard user starts on its first
    // control, which shows it.
    if (QWidget* first = FocusChain::firstTabStop(scope)) {
        first->setFocus(Qt::TabFocusReason);
        return;
    }
    scope->setFocus(Qt::OtherFocusReason);
}

void Navigator::followFocus(QWidget* old, QWidget* now)
{
    // Moving the focus here tells every navigator again; those answers are not followed, nor is
    // a change another navigator has already answered.
    static bool moving = false;
    if (moving || now != QApplication::focusWidget()) {
        return;
    }
    struct Moving {
        Moving() { moving = true; }
        ~Moving() { moving = false; }
    };
    if (m_lentFrom && now != m_lentTo) {
        // The focus went somewhere else meanwhile: the control that lent it gets nothing back.
        m_lentFrom->removeEventFilter(this);
        m_lentFrom.clear();
        m_lentTo.clear();
    }
    if (!now || now->window() != window()) {
        return;
    }
    QWidget* scope = focusScope();
    if (!scope) {
        return;
    }
    const auto inside = [scope](const QWidget* w) {
        return w && (w == scope || scope->isAncestorOf(w));
    };
    // A focused control that turns busy (disabled) or goes away passes the focus on along the
    // chain, to whatever comes next: out of a dialog to the title bar, or onto a neighbour that
    // a Space would press. The focus waits on the route instead and goes back to the control
    // once it can take it again.
    if (inside(old) && of(old) == this && old->window() == window() && (!old->isEnabled() || !old->isVisible())) {
        if (m_lentFrom) {
            m_lentFrom->removeEventFilter(this);
        }
        m_lentFrom = old;
        m_lentTo = scope;
        old->installEventFilter(this);
        const Moving guard;
        scope->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The focus does not leave the top modal route for what it covers or for the window's frame
    // around the navigator (its title bar); another navigator's area beside it is its own.
    const Navigator* owner = of(now);
    if (m_routes.last().layer && !inside(now) && (!owner || owner == this || isAncestorOf(now))) {
        const Moving guard;
        if (inside(old) && old->isEnabled() && old->isVisible()) {
            old->setFocus(Qt::OtherFocusReason);
        } else {
            scope->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lentFrom && (event->type() == QEvent::EnabledChange || event->type() == QEvent::Show)) {
        QWidget* control = m_lentFrom;
        if (control->isEnabled() && control->isVisible()) {
            const bool waiting = m_lentTo && window()->focusWidget() == m_lentTo;
            control->removeEventFilter(this);
            m_lentFrom.clear();
            m_lentTo.clear();
            if (waiting) {
                control->setFocus(Qt::OtherFocusReason);
            }
        }
    }
    return Themed<QWidget>::eventFilter(watched, event);
}

void Navigator::resizeEvent(QResizeEvent*)
{
    m_canvas->setGeometry(rect());
    for (const Entry& e : m_routes + m_leaving) {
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
