/*
 * Swaps one child widget for another, keeping both in the box while the change runs. setChild ends
 * a running change, moves the current child to m_old and starts the animation; each step turns the
 * progress into one frame for the leaving child and one for the arriving child, applied through a
 * graphics effect. When the animation finishes, the effect comes off the new child and the old one
 * is hidden and released.
 */
#include "widgets/ChildSwapBox.h"

#include "widgets/FadeScaleEffect.h"
#include "widgets/ValueAnimation.h"

#include <QChildEvent>

namespace veskar {
namespace {

FadeScaleEffect* effectOf(QWidget* w, Qt::Alignment anchor)
{
    if (auto* e = qobject_cast<FadeScaleEffect*>(w->graphicsEffect()))
        return e;
    // The widget takes ownership of the effect, and setGraphicsEffect deletes one of another kind
    // that was there before.
    auto* e = new FadeScaleEffect(anchor);
    w->setGraphicsEffect(e);
    return e;
}

void clearEffect(QWidget* w)
{
    if (w && qobject_cast<FadeScaleEffect*>(w->graphicsEffect()))
        w->setGraphicsEffect(nullptr);
}

}  // namespace

ChildSwapBox::ChildSwapBox(QWidget* child, const QString& key, Qt::Alignment anchor, FrameAt oldFrame, FrameAt newFrame,
    QWidget* parent)
    : Themed<QWidget>(parent), m_child(child), m_key(key), m_anchor(anchor), m_oldFrame(oldFrame), m_newFrame(newFrame),
      m_animation(new ValueAnimation(0, Easing::linear, this))
{
    if (m_child) {
        m_child->setParent(this);
        place(m_child);
    }
    connect(m_animation, &ValueAnimation::valueChanged, this, &ChildSwapBox::onProgress);
    connect(m_animation, &ValueAnimation::finished, this, [this] {
        clearEffect(m_child);
        retire(m_old);
    });
    applyTheme();
}

void ChildSwapBox::applyTheme()
{
    m_animation->setDuration(theme().tokens().motion.medium);
}

// The slot is emptied before the signal goes out, so a receiver that deletes the widget or asks
// for leavingChild() no longer finds it here.
void ChildSwapBox::retire(QPointer<QWidget>& slot)
{
    QWidget* w = slot;
    slot = nullptr;
    if (!w)
        return;
    clearEffect(w);
    w->hide();
    emit released(w);
}

void ChildSwapBox::setChild(QWidget* child, const QString& key)
{
    if (child == m_child)
        return;
    // Both children must exist for a swap without animation: going from no child to one, or back,
    // is animated even when the key is unchanged.
    const bool same = key == m_key && child && m_child && child->metaObject() == m_child->metaObject();
    // A change still running ends here: its leaving child goes at once.
    if (m_animation->isRunning())
        m_animation->stop();
    clearEffect(m_child);
    // Has to come before m_old is overwritten below, or the child still leaving would stay in the
    // box without being released.
    retire(m_old);
    if (same) {
        retire(m_child);
    } else {
        m_old = m_child;
        m_key = key;
    }
    m_child = child;
    if (m_child) {
        m_child->setParent(this);
        place(m_child);
        m_child->show();
    }
    if (!same) {
        // The last change left the progress wherever it ended or was stopped, so it is wound back
        // before running forward.
        m_animation->setProgress(0);
        m_animation->forward();
    }
    updateGeometry();
}

void ChildSwapBox::onProgress()
{
    const double p = m_animation->progress();
    if (m_old)
        effectOf(m_old, m_anchor)->setFrame(m_oldFrame(p));
    if (m_child)
        effectOf(m_child, m_anchor)->setFrame(m_newFrame(p));
}

void ChildSwapBox::place(QWidget* w)
{
    const QSize hint = w->sizeHint();
    // Right-anchored children sit in the bottom-right corner at their hinted size. Others take the
    // full width at their hinted height, centred vertically: a hint of 40 in a box 100 high starts
    // at 30.
    if (m_anchor & Qt::AlignRight)
        w->setGeometry(width() - hint.width(), height() - hint.height(), hint.width(), hint.height());
    else
        w->setGeometry(0, (height() - hint.height()) / 2, width(), hint.height());
}

QSize ChildSwapBox::sizeHint() const
{
    return m_child ? m_child->sizeHint() : QSize();
}

void ChildSwapBox::resizeEvent(QResizeEvent*)
{
    for (QWidget* w : {m_old.data(), m_child.data()}) {
        if (w)
            place(w);
    }
}

bool ChildSwapBox::event(QEvent* event)
{
    // A child its owner took back or deleted is no longer shown or animated here.
    if (event->type() == QEvent::ChildRemoved) {
        // A QPointer clears itself on deletion but not when the widget moves to another parent, so
        // without this the box would go on placing and fading a widget it no longer holds.
        QObject* gone = static_cast<QChildEvent*>(event)->child();
        if (gone == m_child)
            m_child = nullptr;
        if (gone == m_old)
            m_old = nullptr;
    }
    return Themed<QWidget>::event(event);
}

}  // namespace veskar
