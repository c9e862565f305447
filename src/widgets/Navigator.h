#pragma once

#include "model/Enums.h"
#include "widgets/Route.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace veskar {

class PageTransitionCanvas;
class RouteLayer;
class ValueAnimation;

/// The route stack of a window: pages, and modal routes (dialogs, sheets, popups) each in its
/// own layer above a barrier, lying over each other in the order they were opened. A push
/// returns an awaitable that completes with the route's result once the route has closed; no
/// nested event loop runs meanwhile. The keyboard focus stays inside the top modal route and
/// goes back to where it was when a route closes.
class Navigator : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    /// The nearest navigator around the widget (its own included), or none.
    static Navigator* of(const QWidget* widget);
    /// The outermost navigator around the widget: where dialogs and toasts open.
    static Navigator* rootOf(const QWidget* widget);

    /// The view mode that decides how pages and sheets open: by default from the
    /// navigator's width; the application gives its own source.
    ViewMode viewMode() const;
    void setViewModeSource(std::function<ViewMode()> source) { m_viewModeSource = std::move(source); }

    /// Opens the route (the navigator takes it) and completes with its result.
    QCoro::Task<std::optional<QVariant>> push(Route* route);
    /// Opens the route without waiting for it; the route, to close it later by identity.
    Route* open(Route* route);
    /// Opens a page: sliding in from the right in mobile view, fading in otherwise.
    QCoro::Task<std::optional<QVariant>> pushPage(QWidget* page);
    /// The first page, shown without a transition; it is never popped.
    void setRootPage(QWidget* page);

    /// Open routes, bottom to top, in the order they were opened: a page opened from inside a
    /// sheet lies above that sheet.
    QList<Route*> routes() const;
    Route* topRoute() const;
    /// The topmost open page (modal routes may lie above it).
    Route* topPage() const;
    /// Whether the back action has something to close.
    bool canPop() const;
    /// The back action: the top route's own back action when it has one; else closes the top
    /// route when it may be dismissed and is not the root page. False when nothing was done.
    bool maybePop();
    /// Ends every running transition at once (tests, and before the window hides).
    void finishTransitions();
    /// Keeps a floating child (a snackbar) above the routes open now, so that restacking the
    /// routes does not bury it; routes opened later lie above it.
    void keepAbove(QWidget* floating);

signals:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class Route;
    struct Entry {
        Route* route = nullptr;
        ValueAnimation* animation = nullptr;
        RouteLayer* layer = nullptr;  // modal routes
        quint64 order = 0;  // where it lies: a route opened later lies above
        QPointer<QWidget> focusBefore;  // where the focus was when the route opened
    };
    struct Floating {
        QPointer<QWidget> widget;
        quint64 above = 0;  // the order of the routes it lies above
    };

    static QWidget* widgetOf(const Entry& entry);
    qsizetype topPageIndex() const;
    void closeRoute(Route* route, std::optional<QVariant> result);
    void startPageTransition(Route* route, ValueAnimation* animation, const QPixmap& beneath, bool closing);
    void endPageTransition();
    /// What the routes below `order` show, drawn as they lie over each other.
    QPixmap pictureBeneath(quint64 order);
    void removeEntry(Route* route);
    /// Closes open menus at once, before another route opens over them.
    void dropMenus();
    int durationOf(const Route* route, bool closing) const;
    void layoutPages();
    void stackLayers();
    /// The widget of the top route, inside which the keyboard focus stays.
    QWidget* focusScope() const;
    void followFocus(QWidget* old, QWidget* now);
    /// Puts the focus into a route that has just come on top: where it was when that route
    /// was covered, else a dialog's first text field, else the route itself.
    void focusRoute(const Entry& entry, QWidget* before);

    QList<Entry> m_routes;
    QList<Entry> m_leaving;  // closed routes playing their exit
    QList<Floating> m_floating;
    quint64 m_lastOrder = 0;
    PageTransitionCanvas* m_canvas;
    QPointer<Route> m_transition;  // the page whose transition the canvas plays
    // A focused control that turned busy: the focus waits on its route until it is back.
    QPointer<QWidget> m_lentFrom;
    QPointer<QWidget> m_lentTo;
    std::function<ViewMode()> m_viewModeSource;
};

}  // namespace veskar
