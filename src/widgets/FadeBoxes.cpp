/*
 * Swaps child widgets with an animated change and plays entrances on first show. ChildSwapBox
 * holds at most two children, the current and the outgoing one, and a single animation drives both
 * through the frame functions its subclasses pass in. Effects are put on as progress arrives and
 * taken off the new child at the end. EntrancePlayer instead waits for a Show event, and
 * FadeScaleEnterBox applies it to itself.
 */
#include "widgets/FadeBoxes.h"

#include "widgets/FadeScaleEnterTransition.h"
#include "widgets/ValueAnimation.h"

#include <QResizeEvent>
#include <QVBoxLayout>

namespace veskar {
namespace {

FadeScaleEffect* effectOf(QWidget* w, Qt::Alignment anchor)
{
    // Reuses the effect from earlier ticks; the anchor therefore counts only when one is created.
    if (auto* e = qobject_cast<FadeScaleEffect*>(w->graphicsEffect()))
        return e;
    auto* e = new FadeScaleEffect(anchor);
    w->setGraphicsEffect(e);
    return e;
}

void clearEffect(QWidget* w)
{
    if (w)
        w->setGraphicsEffect(nullptr);
}

}  // namespace

ChildSwapBox::ChildSwapBox(QWidget* child, const QString& key, Qt::Alignment anchor, FrameAt oldFrame,
                           FrameAt newFrame, QWidget* parent)
    : QWidget(parent), m_child(child), m_key(key), m_anchor(anchor), m_oldFrame(oldFrame), m_newFrame(newFrame),
      m_animation(new ValueAnimation(300, Easing::linear, this))
{
    if (m_child) {
        m_child->setParent(this);
        place(m_child);
    }
    connect(m_animation, &ValueAnimation::valueChanged, this, &ChildSwapBox::onProgress);
    connect(m_animation, &ValueAnimation::finished, this, [this] {
        // The outgoing child has served its purpose; m_old becomes null by itself once it is
        // deleted.
        if (m_old)
            m_old->deleteLater();
        clearEffect(m_child);
    });
}

// The box takes ownership of child and deletes the one it replaces, so child must not be the
// widget already held. Null is allowed: the current child then leaves with nothing following.
void ChildSwapBox::setChild(QWidget* child, const QString& key)
{
    // The key alone is not enough: a widget of another class under the same key is still animated.
    const bool same = key == m_key && child && m_child && child->metaObject() == m_child->metaObject();
    if (same)
        delete m_child;
    else {
        // A change during a running one drops the child that was still leaving, and the current
        // one starts to leave instead.
        delete m_old;
        m_old = m_child;
        m_key = key;
    }
    m_child = child;
    if (m_child) {
        m_child->setParent(this);
        place(m_child);
        // setParent() hides a widget, so it needs an explicit show, after it has its geometry.
        m_child->show();
    }
    if (!same) {
        // Rewinds first, so a change that interrupts another plays from the start.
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
    // In a box of 200 by 100, a child with hint 40 by 30 goes to (160, 70) at that size, or else
    // to (0, 35) at the full width of 200.
    if (m_anchor & Qt::AlignRight)
        w->setGeometry(width() - hint.width(), height() - hint.height(), hint.width(), hint.height());
    else
        w->setGeometry(0, (height() - hint.height()) / 2, width(), hint.height());
}

QSize ChildSwapBox::sizeHint() const
{
    // The outgoing child does not count, so the layout adopts the new size as soon as the change
    // starts.
    return m_child ? m_child->sizeHint() : QSize();
}

void ChildSwapBox::resizeEvent(QResizeEvent*)
{
    for (QWidget* w : {m_old.data(), m_child.data()})
        if (w)
            place(w);
}

FadeBox::FadeBox(QWidget* child, const QString& key, QWidget* parent)
    : ChildSwapBox(child, key, Qt::AlignLeft | Qt::AlignVCenter, FadeScaleEnterTransition::fadeThroughOld,
                   FadeScaleEnterTransition::fadeThroughNew, parent)
{
}

// AlignRight selects the bottom-right branch of place(), where the child keeps its hinted size.
FadeScaleBox::FadeScaleBox(QWidget* child, const QString& key, QWidget* parent)
    : ChildSwapBox(child, key, Qt::AlignRight | Qt::AlignBottom, FadeScaleEnterTransition::fadeScaleOld,
                   FadeScaleEnterTransition::fadeScaleNew, parent)
{
}

EntrancePlayer::EntrancePlayer(QWidget* target)
    : QObject(target), m_effect(new FadeScaleEffect(Qt::AlignCenter, target)),
      m_animation(new ValueAnimation(300, Easing::easeInOut, this))
{
    // The first frame is in place before the Show event, so the full widget does not flash up.
    m_effect->setFrame(FadeScaleEnterTransition::enter(0));
    target->setGraphicsEffect(m_effect);
    target->installEventFilter(this);
    connect(m_animation, &ValueAnimation::valueChanged, this,
            [this](double v) { m_effect->setFrame(FadeScaleEnterTransition::enter(v)); });
}

bool EntrancePlayer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && !m_played) {
        m_played = true;
        m_animation->forward();
    }
    return QObject::eventFilter(watched, event);
}

// The player acts on the box, not the child, so the box's own first Show starts the entrance.
FadeScaleEnterBox::FadeScaleEnterBox(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child), m_player(new EntrancePlayer(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_child);
}

}  // namespace veskar
