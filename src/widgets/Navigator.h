#pragma once

#include "model/Enums.h"
#include "widgets/Route.h"
#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace veskar {

class PageTransitionCanvas;
class RouteLayer;
class ValueAnimation;

/// The page stack of a window plus its overlay layer for modal routes (dialogs, sheets,
/// popups), each above a barrier. A push returns an awaitable that completes with the
/// route's result once the route has closed; no nested event loop runs meanwhile.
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

    /// Open routes, pages first, bottom to top.
    QList<Route*> routes() const;
    Route* topRoute() const;
    Route* topPage() const;
    /// Whether the back action has something to close.
    bool canPop() const;
    /// The back action: closes the top modal route when it may be dismissed, else the top
    /// page above the root page. False when nothing was closed.
    bool maybePop();
    /// Ends every running transition at once (tests, and before the window hides).
    void finishTransitions();

signals:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class Route;
    struct Entry {
        Route* route = nullptr;
        ValueAnimation* animation = nullptr;
        RouteLayer* layer = nullptr;  // modal routes
    };

    void closeRoute(Route* route, std::optional<QVariant> result);
    void startPageTransition(Entry& entry, Entry* beneath, bool closing);
    void endPageTransition();
    void removeEntry(Route* route);
    int durationOf(const Route* route, bool closing) const;
    void layoutPages();
    void stackLayers();

    QList<Entry> m_pages;
    QList<Entry> m_modals;
    QList<Entry> m_leaving;  // closed routes playing their exit
    PageTransitionCanvas* m_canvas;
    std::function<ViewMode()> m_viewModeSource;
};

}  // namespace veskar
