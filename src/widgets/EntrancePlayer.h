#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace veskar {

class FadeScaleEffect;
class ValueAnimation;

/// Plays the fade-and-grow entrance on a widget the first time it is shown, never again.
/// The effect lives only while the entrance runs, so the widget and the animated boxes in it
/// paint normally afterwards.
class EntrancePlayer : public QObject {
    Q_OBJECT
public:
    explicit EntrancePlayer(QWidget* target);
    ValueAnimation* animation() const { return m_animation; }
    bool hasPlayed() const { return m_played; }
    bool isPlaying() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();

    QWidget* m_target;
    QPointer<FadeScaleEffect> m_effect;
    ValueAnimation* m_animation;
    bool m_played = false;
};

}  // namespace veskar
