#include "widgets/RouteLayer.h"

#include "widgets/FadeScaleEffect.h"
#include "widgets/Route.h"
#include "widgets/RouteMotion.h"
#include "widgets/ThemeHost.h"
#include "widgets/ValueAnimation.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace veskar {

RouteLayer::RouteLayer(Route* route, ValueAnimation* animation, const QImage& behind, QWidget* parent)
    : Themed<QWidget>(parent), m_route(route), m_animation(animation), m_behind(behind)
{
    setObjectName(QStringLiteral("routeLayer"));
    setAttribute(Qt::WA_NoMousePropagation);
    setAccessibleName(route->barrierLabel());
    setAccessibleDescription(route->barrierOnTapHint());
    QWidget* content = route->content();
    if (content) {
        content->setParent(this);
        content->installEventFilter(this);
        if (route->kind() == RouteKind::dialog) {
            m_fades = true;
        } else if (route->kind() == RouteKind::popup) {
            m_grow = new FadeScaleEffect(Qt::AlignTop | Qt::AlignRight, content);
            content->setGraphicsEffect(m_grow);
        }
        content->show();
    }
    m_blurBehind = !m_behind.isNull();
    if (m_blurBehind)
        m_behind = blurred(m_behind, theme().tokens().sizes.blur);
    connect(animation, &ValueAnimation::valueChanged, this, [this] {
        place();
        update();
    });
    connect(route, &Route::anchorChanged, this, &RouteLayer::place);
}

QColor RouteLayer::barrierColor() const
{
    if (m_route && m_route->barrierColor())
        return *m_route->barrierColor();
    QColor black(Qt::black);
    black.setAlphaF(static_cast<float>(theme().tokens().sizes.barrierOpacity));
    return black;
}

QRect RouteLayer::contentRect() const
{
    QWidget* content = m_route ? m_route->content() : nullptr;
    if (!content)
        return {};
    const ThemeTokens& tokens = theme().tokens();
    const double v = m_animation->progress();
    const QSize hint = content->sizeHint().expandedTo(content->minimumSizeHint());
    const QRect area = rect();
    const auto heightFor = [content, hint](int w) {
        return content->hasHeightForWidth() ? content->heightForWidth(w) : hint.height();
    };
    switch (m_route->kind()) {
    case RouteKind::dialog: {
        const int margin = tokens.sizes.dialogMargin;
        const int widest = std::max(0, std::min(tokens.sizes.dialogMaxWidth, area.width() - 2 * margin));
        // In a narrow window the margin gives way before the dialog's buttons and fields do.
        const int least = std::min(content->minimumSizeHint().width(), area.width());
        int w = std::max(std::min(std::max(hint.width(), tokens.sizes.dialogMinWidth), widest), least);
        // A dialog that sets its own size (one sized to the window) takes it: centred for the
        // size it will have, not for the one asked of it.
        w = std::max(content->minimumWidth(), std::min(w, content->maximumWidth()));
        int h = std::min(heightFor(w), std::max(0, area.height() - 2 * margin));
        h = std::max(content->minimumHeight(), std::min(h, content->maximumHeight()));
        return {(area.width() - w) / 2, (area.height() - h) / 2, w, h};
    }
    case RouteKind::sideSheet: {
        int w = m_route->fixedWidth() > 0 ? m_route->fixedWidth()
                                          : (m_route->maxWidth() > 0 ? m_route->maxWidth() : hint.width());
        w = std::min(w, area.width());
        // It slides in from the end of the line: the right edge, or the left one right to left.
        int x = static_cast<int>(std::lround(RouteMotion::sideSheetX(area.width(), w, v)));
        if (isRightToLeft())
            x = area.width() - x - w;
        return {x, 0, w, area.height()};
    }
    case RouteKind::bottomSheet: {
        int w = std::min(area.width(), tokens.sizes.bottomSheetMaxWidth);
        if (m_route->maxWidth() > 0)
            w = std::min(w, m_route->maxWidth());
        const int tallest = m_route->scrollControlled() ? area.height() : area.height() * 9 / 16;
        const int h = std::min(heightFor(w), tallest);
        const double y = RouteMotion::bottomSheetY(area.height(), h, v) + m_dragOffset;
        return {(area.width() - w) / 2, static_cast<int>(std::lround(y)), w, h};
    }
    case RouteKind::popup: {
        const QPointF at = RouteMotion::popupPosition(m_route->anchor(), hint, area.size());
        const double shift = RouteMotion::popupFrame(v).shiftUp;
        return {QPoint(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y() - shift))), hint};
    }
    case RouteKind::page:
    case RouteKind::desktopPage:
    case RouteKind::container:  // fills the layer and moves itself
        break;
    }
    return area;
}

void RouteLayer::place()
{
    if (!m_route || !m_route->content())
        return;
    m_route->content()->setGeometry(contentRect());
    const double v = m_animation->progress();
    if (m_fades) {
        fade(RouteMotion::barrierShare(v));
    }
    if (m_grow) {
        const RouteMotion::PopupFrame frame = RouteMotion::popupFrame(v);
        m_grow->setFrame({frame.opacity, frame.scale});
        m_grow->setEnabled(v < 1);  // at rest the menu paints as itself
    }
}

void RouteLayer::fade(double opacity)
{
    QWidget* content = m_route->content();
    // At rest the dialog has no effect at all: under one, what a scroll area inside repaints on
    // its own (its rows, as they are laid out or scrolled) never reaches the window, which
    // keeps showing what lay there before. The effect is made for a fade and goes with it.
    if (opacity >= 1) {
        if (m_fade) {
            content->setGraphicsEffect(nullptr);  // deletes it
            m_fade = nullptr;
            content->update();
        }
        return;
    }
    if (!m_fade) {
        m_fade = new QGraphicsOpacityEffect(content);
        content->setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(opacity);
}

bool RouteLayer::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == ThemeHost::changeEvent() || type == QEvent::LanguageChange || type == QEvent::LayoutDirectionChange)
        scheduleBehind();
    return Themed<QWidget>::event(event);
}

void RouteLayer::scheduleBehind()
{
    if (!m_blurBehind || m_capturePending)
        return;
    m_capturePending = true;
    // Later, not now: the pages beneath take the change in the same turn of the event loop.
    QTimer::singleShot(0, this, &RouteLayer::captureBehind);
}

void RouteLayer::captureBehind()
{
    m_capturePending = false;
    QWidget* holder = parentWidget();
    if (!holder)
        return;
    const qreal ratio = devicePixelRatioF();
    QImage picture((QSizeF(holder->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    holder->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // What lies beneath this layer: the holder's children below it, in their stacking order.
    for (QObject* child : holder->children()) {
        if (child == this)
            break;
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->isVisible())
            widget->render(&painter, widget->pos(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    painter.end();
    m_behind = blurred(picture, theme().tokens().sizes.blur);
    update();
}

void RouteLayer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double share = RouteMotion::barrierShare(m_animation->progress());
    if (!m_behind.isNull()) {
        p.setOpacity(std::clamp(share, 0.0, 1.0));
        p.drawImage(rect(), m_behind);
        p.setOpacity(1);
    }
    QColor barrier = barrierColor();
    if (barrier.alpha() == 0)
        return;
    barrier.setAlphaF(static_cast<float>(barrier.alphaF() * std::clamp(share, 0.0, 1.0)));
    p.fillRect(rect(), barrier);
}

void RouteLayer::resizeEvent(QResizeEvent* event)
{
    place();
    if (event->oldSize().isValid())
        scheduleBehind();
}

void RouteLayer::mousePressEvent(QMouseEvent* event)
{
    // The layer keeps every press from what lies beneath (it propagates no mouse input), but
    // does not take presses on its content: a list in a dialog still drags under the mouse.
    if (contentRect().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_route && m_route->barrierDismissible())
        m_route->close();
}

bool RouteLayer::focusNextPrevChild(bool next)
{
    // Tab and Backtab go round the route's own controls and never out of the layer.
    QWidget* from = QApplication::focusWidget();
    if (!from || (from != this && !isAncestorOf(from))) {
        from = this;
    }
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (isAncestorOf(w) && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            // Into sight, as a scroll area does for the focus Tab moves inside it.
            for (QWidget* up = w->parentWidget(); up && up != this; up = up->parentWidget()) {
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                    scroll->ensureWidgetVisible(w);
                }
            }
            return true;
        }
    }
    return true;
}

bool RouteLayer::dragSheet(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton || !m_route->isOpen())
            return false;
        if (m_settle)
            m_settle->stop();
        m_pressY = e->globalPosition().y();
        m_dragStart = m_dragOffset;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressY)
            return false;
        const double y = static_cast<QMouseEvent*>(event)->globalPosition().y();
        m_dragOffset = std::max(0.0, m_dragStart + y - *m_pressY);
        place();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressY)
            return false;
        m_pressY.reset();
        if (m_dragOffset > contentRect().height() / 2.0) {
            m_route->close();
            return true;
        }
        // Let go early: the sheet glides back into its place.
        if (!m_settle) {
            m_settle = new ValueAnimation(theme().tokens().motion.sheetEnter, Easing::decelerate, this);
            connect(m_settle, &ValueAnimation::valueChanged, this, [this](double v) {
                m_dragOffset = m_dragStart * (1 - v);
                place();
            });
        }
        m_dragStart = m_dragOffset;
        m_settle->setDuration(theme().tokens().motion.sheetEnter);
        m_settle->setProgress(0);
        m_settle->forward();
        if (m_settle->duration() == 0) {
            m_dragOffset = 0;
            place();
        }
        return true;
    }
    default:
        return false;
    }
}

bool RouteLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (m_route && watched == m_route->content() && m_route->kind() == RouteKind::bottomSheet && dragSheet(event))
        return true;
    // Content that changes its size hint (a failed check showing its text) is placed again.
    if (m_route && watched == m_route->content() && event->type() == QEvent::LayoutRequest)
        place();
    return Themed<QWidget>::eventFilter(watched, event);
}

QImage RouteLayer::blurred(const QImage& picture, double deviation)
{
    if (picture.isNull() || deviation <= 0)
        return picture;
    // Shrinking by about the deviation and growing back smoothly, twice, comes close to a
    // Gaussian blur at a fraction of its cost.
    const double factor = std::max(1.0, deviation);
    const QSize small(std::max(1, static_cast<int>(picture.width() / factor)),
        std::max(1, static_cast<int>(picture.height() / factor)));
    QImage out = picture;
    for (int pass = 0; pass < 2; ++pass)
        out = out.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return out;
}

}  // namespace veskar
