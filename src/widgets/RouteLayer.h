#pragma once

#include "widgets/Themed.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;

namespace veskar {

class FadeScaleEffect;
class Route;
class ValueAnimation;

/// The overlay of one modal route: the barrier over everything beneath (blurred when the
/// route asks), and the route's content placed and animated by its kind. A tap on the
/// barrier closes a dismissible route with no result. A bottom sheet follows the pointer
/// dragged down on it and closes when let go past half its height. Tab and Backtab go round the
/// route's own controls.
class RouteLayer : public Themed<QWidget> {
    Q_OBJECT
public:
    /// behind: what the layer covers, captured before it opened (blurred routes only).
    RouteLayer(Route* route, ValueAnimation* animation, const QImage& behind, QWidget* parent);

    /// Where the content stands at the animation's current value.
    QRect contentRect() const;
    /// The colour of the barrier at full strength.
    QColor barrierColor() const;

    /// Blurs a picture the way the barrier of a blurred route draws what lies behind it.
    static QImage blurred(const QImage& picture, double deviation);

    /// What a blurred route shows behind its barrier (null for the others).
    const QImage& behind() const { return m_behind; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void place();
    /// The dialog content at `opacity`, through an effect only while it is below one.
    void fade(double opacity);
    bool dragSheet(QEvent* event);
    /// Takes the picture behind a blurred route again, once the pages beneath have followed a
    /// change of theme, language or size, so the barrier does not keep showing the old ones.
    void scheduleBehind();
    void captureBehind();

    QPointer<Route> m_route;
    ValueAnimation* m_animation;
    QImage m_behind;
    bool m_blurBehind = false;
    bool m_capturePending = false;
    bool m_fades = false;  // dialogs fade in and out
    QGraphicsOpacityEffect* m_fade = nullptr;  // while they do
    FadeScaleEffect* m_grow = nullptr;  // popups grow from their top-right corner
    double m_dragOffset = 0;  // how far a bottom sheet is pulled down
    double m_dragStart = 0;
    std::optional<double> m_pressY;  // a drag on the sheet is going on
    ValueAnimation* m_settle = nullptr;  // a sheet let go early returns to its place
};

}  // namespace veskar
