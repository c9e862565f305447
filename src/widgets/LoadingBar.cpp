/*
 * Draws a stripe whose place follows m_sweep's progress. Showing the bar starts the sweep, each
 * finished sweep starts the next while the bar is visible, and hiding it stops the sweep.
 */
#include "widgets/LoadingBar.h"

#include "widgets/ValueAnimation.h"

#include <QPainter>

namespace veskar {

LoadingBar::LoadingBar(QWidget* parent)
    : Themed<QWidget>(parent), m_sweep(new ValueAnimation(1400, Easing::linear, this))
{
    setObjectName(QStringLiteral("loadingBar"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_sweep, &ValueAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_sweep, &ValueAnimation::finished, this, [this] {
        // A sweep without duration is not started again, since its end would follow its start at
        // once.
        if (isVisible() && m_sweep->duration() > 0)
            m_sweep->forward();
    });
    applyTheme();
}

QSize LoadingBar::sizeHint() const
{
    return {100, theme().tokens().sizes.loadingBar};
}

void LoadingBar::applyTheme()
{
    setFixedHeight(theme().tokens().sizes.loadingBar);
}

void LoadingBar::paintEvent(QPaintEvent*)
{
    const ColorScheme& s = theme().colorScheme();
    QPainter p(this);
    QColor track = s.primary;
    track.setAlphaF(0.24f);
    p.fillRect(rect(), track);
    // A stripe a third of the width crossing from left to right.
    const double v = m_sweep->progress();
    const double w = width() / 3.0;
    // The stripe starts and ends outside the bar: at width 300 it is 100 wide and x runs from -100
    // through 100 at half way to 300.
    const double x = -w + (width() + w) * v;
    p.fillRect(QRectF(x, 0, w, height()), s.primary);
}

void LoadingBar::showEvent(QShowEvent*)
{
    m_sweep->forward();
}

void LoadingBar::hideEvent(QHideEvent*)
{
    m_sweep->stop();
}

}  // namespace veskar
