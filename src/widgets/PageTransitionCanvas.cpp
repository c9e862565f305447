/*
 * Draws two still pictures at places or opacities derived from an animation. start stores the
 * pictures and ties repaints to valueChanged, each paint reads the progress afresh, and stop cuts
 * the tie and drops the pictures. The canvas neither starts the animation nor hides itself when it
 * ends.
 */
#include "widgets/PageTransitionCanvas.h"

#include "widgets/RouteMotion.h"
#include "widgets/ValueAnimation.h"

#include <QPainter>

#include <cmath>

namespace veskar {

PageTransitionCanvas::PageTransitionCanvas(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("pageTransition"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void PageTransitionCanvas::start(const QPixmap& beneath, const QPixmap& above, bool slide, bool closing,
    ValueAnimation* animation)
{
    // Restarting with the same animation would otherwise connect its valueChanged twice.
    if (m_animation)
        disconnect(m_animation, nullptr, this, nullptr);
    m_beneath = beneath;
    m_above = above;
    m_slide = slide;
    m_closing = closing;
    m_animation = animation;
    connect(animation, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    show();
    raise();
    update();
}

void PageTransitionCanvas::stop()
{
    if (m_animation)
        disconnect(m_animation, nullptr, this, nullptr);
    m_animation.clear();
    m_beneath = {};
    m_above = {};
    hide();
}

void PageTransitionCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), theme().colorScheme().surface);
    // An animation destroyed midway leaves the pointer null, which paints the end state.
    const double v = m_animation ? m_animation->progress() : 1.0;
    const int w = width();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int sign = rtl ? -1 : 1;
    if (!m_slide) {
        p.drawPixmap(0, 0, m_beneath);
        p.setOpacity(v);
        p.drawPixmap(0, 0, m_above);
        return;
    }
    // Offsets are fractions of the width: 0.25 of 800 gives 200, or -200 right to left.
    const int beneathX = sign * static_cast<int>(std::lround(RouteMotion::coveredPageOffset(v, m_closing) * w));
    const int aboveX = sign * static_cast<int>(std::lround(RouteMotion::pageOffset(v, m_closing) * w));
    p.drawPixmap(beneathX, 0, m_beneath);
    if (RouteMotion::edgeShadowShown(v)) {
        const ColorScheme& scheme = theme().colorScheme();
        const QList<QColor> colors = RouteMotion::edgeShadowColors(scheme.inverseSurface);
        const int band = RouteMotion::edgeShadowWidth(w);
        // Columns run outward from the page: with aboveX 200, d = 0 fills x 199 and d = 1 fills
        // 198.
        for (int d = 0; d < band; ++d) {
            // The band lies outside the page, beside its leading edge.
            const int x = rtl ? aboveX + w + d : aboveX - 1 - d;
            p.fillRect(x, 0, 1, height(), RouteMotion::edgeShadowStrip(colors, d, band));
        }
    }
    p.drawPixmap(aboveX, 0, m_above);
}

}  // namespace veskar
