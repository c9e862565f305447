/*
 * Holds a widget at the first frame of its entrance until its first Show event, then runs the
 * animation and removes the effect. The player is a child of its target and watches it through an
 * event filter, which lets every event through.
 */
#include "widgets/EntrancePlayer.h"

#include "widgets/FadeScaleEffect.h"
#include "widgets/FadeScaleEnterTransition.h"
#include "widgets/ThemeHost.h"
#include "widgets/ValueAnimation.h"

#include <QEvent>
#include <QWidget>

namespace veskar {

EntrancePlayer::EntrancePlayer(QWidget* target)
    : QObject(target), m_target(target), m_effect(new FadeScaleEffect(Qt::AlignCenter, target)),
      m_animation(new ValueAnimation(0, Easing::easeInOut, this))
{
    // Set before the widget appears, so it is not painted at full strength first.
    m_effect->setFrame(FadeScaleEnterTransition::enter(0));
    target->setGraphicsEffect(m_effect);
    target->installEventFilter(this);
    connect(m_animation, &ValueAnimation::valueChanged, this, [this] {
        // Setting another effect on the target deletes this one, which leaves the pointer null.
        if (m_effect)
            m_effect->setFrame(FadeScaleEnterTransition::enter(m_animation->progress()));
    });
    connect(m_animation, &ValueAnimation::finished, this, &EntrancePlayer::finish);
}

bool EntrancePlayer::isPlaying() const
{
    return m_animation->isRunning();
}

void EntrancePlayer::finish()
{
    // Only the entrance's own effect goes; one set on the widget since stays.
    if (m_effect && m_target->graphicsEffect() == m_effect)
        m_target->setGraphicsEffect(nullptr);
}

bool EntrancePlayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_target && event->type() == QEvent::Show && !m_played) {
        m_played = true;
        // Read at show time, when the widget's theme host is asked; the constructor's 0 is only a
        // placeholder.
        m_animation->setDuration(ThemeHost::of(m_target).tokens().motion.medium);
        m_animation->forward();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veskar
