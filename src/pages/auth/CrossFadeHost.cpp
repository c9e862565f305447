/*
 * Stacks a new widget over the old one and fades it in through an opacity effect driven by one
 * animation. Both the animation's end and a new setCurrent lead to finish(), which drops the
 * effect and retires the old widget.
 */
#include "pages/auth/CrossFadeHost.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

namespace veskar {

CrossFadeHost::CrossFadeHost(int durationMs, QWidget* parent)
    : QWidget(parent), m_duration(durationMs), m_fade(new QVariantAnimation(this))
{
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_current) {
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_current->graphicsEffect()))
                effect->setOpacity(value.toDouble());
        }
    });
    connect(m_fade, &QVariantAnimation::finished, this, &CrossFadeHost::finish);
}

void CrossFadeHost::setCurrent(QWidget* widget)
{
    if (widget == m_current)
        return;
    // Ends a running fade before the pointers shift. If C arrives while B fades in over A, A is
    // retired here and B becomes the old widget; otherwise A would be forgotten but stay as a
    // child.
    finish();
    m_old = m_current;
    m_current = widget;
    // A widget made here already is not moved again: that would restyle its whole tree.
    if (widget->parentWidget() != this)
        widget->setParent(this);
    widget->setGeometry(rect());
    widget->show();
    widget->raise();
    // The first widget has nothing to fade over, so it appears at once, as with a duration of
    // zero.
    if (m_duration <= 0 || !m_old) {
        retireOld();
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(0.0);
    widget->setGraphicsEffect(effect);
    m_fade->setDuration(m_duration);
    m_fade->start();
}

void CrossFadeHost::finish()
{
    if (m_fade->state() == QAbstractAnimation::Running)
        m_fade->stop();
    // Clearing the effect also deletes it, so the widget paints directly again.
    if (m_current && m_current->graphicsEffect())
        m_current->setGraphicsEffect(nullptr);
    retireOld();
}

void CrossFadeHost::retireOld()
{
    // Later, not now: the old widget may be the one whose action led here.
    if (m_old) {
        m_old->hide();
        m_old->deleteLater();
    }
    m_old = nullptr;
}

void CrossFadeHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_current)
        m_current->setGeometry(rect());
    if (m_old)
        m_old->setGeometry(rect());
}

}  // namespace veskar
