#pragma once

#include "widgets/Themed.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace veskar {

class Navigator;
class Route;

/// How the open view takes over from the closed one while the container grows.
enum class ContainerTransitionType {
    fade,  // the open view fades in above the closed view
};

/// A closed view (a list row, a card) that grows into the full page it opens and shrinks back
/// into itself when that page closes. While the page is open the closed view stays alive but
/// hidden; while the container moves, an empty box of its size keeps its place.
class OpenContainer : public Themed<QWidget> {
    Q_OBJECT
public:
    /// Opens the container; given to the closed view.
    using OpenAction = std::function<void()>;
    /// Closes the open container with an optional result; given to the open view.
    using CloseAction = std::function<void(std::optional<QVariant>)>;
    using ClosedBuilder = std::function<QWidget*(OpenAction open)>;
    using OpenBuilder = std::function<QWidget*(CloseAction close)>;

    struct Options {
        /// A tap on the closed view that it does not take itself opens the container.
        bool tappable = true;
        /// The length of the growth and of the shrinking; none: the theme's.
        std::optional<int> transitionDuration;
        ContainerTransitionType transitionType = ContainerTransitionType::fade;
        /// Opens over the whole window rather than in the nearest navigator.
        bool useRootNavigator = false;
        /// Smooth edges of the moving container; off: cut at whole pixels.
        bool antialiasedClip = true;
    };

    OpenContainer(ClosedBuilder closedBuilder, OpenBuilder openBuilder, QWidget* parent = nullptr);
    OpenContainer(ClosedBuilder closedBuilder, OpenBuilder openBuilder, Options options, QWidget* parent = nullptr);

    /// Grows into the open view; completes with the value the open view closes with (none
    /// when it was dismissed, or when there is no navigator to open in). Opening an open
    /// container waits for the page already open.
    QCoro::Task<std::optional<QVariant>> open();
    /// The open page's route, from the tap until the page has shrunk back.
    Route* route() const { return m_route; }

    QWidget* closedView() const { return m_closed; }
    /// The size of the empty box shown in place of the closed view while the container moves.
    std::optional<QSize> placeholderSize() const { return m_placeholder; }
    /// False while the open view fills the navigator: the closed view is kept, but hidden.
    bool closedViewVisible() const { return m_visible; }
    const Options& options() const { return m_options; }
    /// Makes another closed view (its open action does nothing), for the picture that the
    /// moving container shows.
    QWidget* buildClosedLayer() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Route* push();
    Navigator* targetNavigator() const;
    void showPlaceholder(std::optional<QSize> size);
    void setClosedViewVisible(bool visible);
    void follow(Route* route);

    ClosedBuilder m_closedBuilder;
    OpenBuilder m_openBuilder;
    Options m_options;
    QVBoxLayout* m_layout;
    QWidget* m_closed;
    std::optional<QSize> m_placeholder;
    bool m_visible = true;
    bool m_pressed = false;
    QPointer<Route> m_route;
};

}  // namespace veskar
