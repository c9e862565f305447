#pragma once

#include "widgets/RouteMotion.h"

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QVariant>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace veskar {

class Navigator;
class ValueAnimation;

/// How a route shows its content: a page of the stack (sliding in mobile view, fading in the
/// wider views) or a modal route in the overlay layer above the pages. A container route's
/// content fills the whole layer and animates itself along the route's animation.
enum class RouteKind { page, desktopPage, dialog, sideSheet, bottomSheet, popup, container };

/// The result of a route, handed to whoever awaits it once the route has closed.
struct RouteOutcome {
    bool done = false;
    std::optional<QVariant> value;
    std::coroutine_handle<> waiter;

    void finish(std::optional<QVariant> result);

    struct Awaiter {
        std::shared_ptr<RouteOutcome> outcome;
        bool await_ready() const noexcept { return outcome->done; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { outcome->waiter = handle; }
        std::optional<QVariant> await_resume() const { return outcome->value; }
    };
};

/// One entry of a navigator: a page or a modal route with its content. A route is closed by
/// identity (close on the route itself, never "whatever is on top"), so a closer that runs
/// late, after its route is gone or another opened above it, does nothing or closes only its
/// own route. The navigator owns a route from its push until its exit has finished.
class Route : public QObject {
    Q_OBJECT
public:
    /// The route takes the content and shows it while it is open.
    Route(RouteKind kind, QWidget* content);
    ~Route() override;

    RouteKind kind() const { return m_kind; }
    bool isModal() const { return m_kind != RouteKind::page && m_kind != RouteKind::desktopPage; }
    QWidget* content() const { return m_content; }
    /// The route whose content holds the widget, or none.
    static Route* of(const QWidget* widget);

    /// The colour laid over what lies behind a modal route; none: black at the theme's barrier
    /// opacity. Fully transparent draws nothing but still catches taps.
    void setBarrierColor(std::optional<QColor> color) { m_barrierColor = color; }
    std::optional<QColor> barrierColor() const { return m_barrierColor; }
    /// Whether a tap on the barrier (or the back action) closes the route with no result. A
    /// page that may not be dismissed so stays until it closes itself.
    void setBarrierDismissible(bool dismissible) { m_barrierDismissible = dismissible; }
    bool barrierDismissible() const { return m_barrierDismissible; }
    /// What the back action (Escape) does when this route is on top, in place of closing it: a
    /// route that decides itself whether it may go (asking first, or refusing while busy).
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }
    const std::function<void()>& backAction() const { return m_backAction; }
    /// What assistive technologies announce for the barrier, and for a tap on it.
    void setBarrierLabel(const QString& label, const QString& onTapHint)
    {
        m_barrierLabel = label;
        m_barrierOnTapHint = onTapHint;
    }
    QString barrierLabel() const { return m_barrierLabel; }
    QString barrierOnTapHint() const { return m_barrierOnTapHint; }
    /// Draws what lies behind the barrier blurred.
    void setBlurBehind(bool blur) { m_blurBehind = blur; }
    bool blurBehind() const { return m_blurBehind; }
    /// Side and bottom sheets: the largest width of the content (0: none), or a fixed width.
    void setMaxWidth(int width) { m_maxWidth = width; }
    int maxWidth() const { return m_maxWidth; }
    void setFixedWidth(int width) { m_fixedWidth = width; }
    int fixedWidth() const { return m_fixedWidth; }
    /// Bottom sheets: may take the whole height (else at most 9/16 of it).
    void setScrollControlled(bool controlled) { m_scrollControlled = controlled; }
    bool scrollControlled() const { return m_scrollControlled; }
    /// Popups: the target's top-left corner in the navigator's coordinates; a new one moves
    /// an open popup.
    void setAnchor(QPointF anchor);
    QPointF anchor() const { return m_anchor; }

    /// The length of the entrance and the exit; none: the theme's duration for the kind.
    void setTransitionDuration(std::optional<int> ms) { m_transitionDuration = ms; }
    std::optional<int> transitionDuration() const { return m_transitionDuration; }

    Navigator* navigator() const;
    /// The entrance and exit animation (progress 1: fully open) while the route is pushed.
    ValueAnimation* animation() const { return m_animation; }
    /// Where that animation stands: forward while entering, completed once open, reverse
    /// while leaving, dismissed once gone.
    AnimationStatus status() const { return m_status; }
    /// Pushed and not yet closed.
    bool isOpen() const { return m_navigator && !m_closing; }
    /// Closes this route with its result (none: dismissed) and plays its exit. Does nothing
    /// when the route is not open (already closed, or never pushed).
    void close(std::optional<QVariant> result = std::nullopt);
    /// Waits for the route to close; its result.
    RouteOutcome::Awaiter closed() const { return {m_outcome}; }

signals:
    void anchorChanged();
    void statusChanged(AnimationStatus status);
    /// The exit has begun; the result is known.
    void closing();

private:
    friend class Navigator;
    void setStatus(AnimationStatus status);

    RouteKind m_kind;
    QPointer<QWidget> m_content;
    const QWidget* m_key;  // the content's address, to forget it even after it is gone
    std::optional<QColor> m_barrierColor;
    bool m_barrierDismissible = true;
    std::function<void()> m_backAction;
    bool m_blurBehind = false;
    QString m_barrierLabel;
    QString m_barrierOnTapHint;
    int m_maxWidth = 0;
    int m_fixedWidth = 0;
    bool m_scrollControlled = true;
    QPointF m_anchor;
    std::optional<int> m_transitionDuration;
    ValueAnimation* m_animation = nullptr;  // a child of the route
    AnimationStatus m_status = AnimationStatus::dismissed;
    QPointer<QObject> m_navigator;  // the navigator, known here only by its address
    bool m_closing = false;
    std::shared_ptr<RouteOutcome> m_outcome = std::make_shared<RouteOutcome>();
};

}  // namespace veskar
