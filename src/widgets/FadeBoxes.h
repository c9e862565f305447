#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "widgets/FadeScaleEnterTransition.h"

namespace veskar {

class ValueAnimation;

/// Shows one child; a child of another key replaces it with an animated change, one of the
/// same kind and key at once.
class ChildSwapBox : public QWidget {
    Q_OBJECT
public:
    using FrameAt = FadeFrame (*)(double progress);

    void setChild(QWidget* child, const QString& key = {});
    QWidget* child() const { return m_child; }
    ValueAnimation* animation() const { return m_animation; }
    QSize sizeHint() const override;

protected:
    /// anchor: where the children sit and scale about (start edge or bottom-right corner).
    ChildSwapBox(QWidget* child, const QString& key, Qt::Alignment anchor, FrameAt oldFrame, FrameAt newFrame,
                 QWidget* parent);
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(QWidget* w);
    void onProgress();

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_old;
    QString m_key;
    Qt::Alignment m_anchor;
    FrameAt m_oldFrame;
    FrameAt m_newFrame;
    ValueAnimation* m_animation;
};

/// Replacing the child fades through in 300 ms: the old fades out, then the new fades in
/// growing from 92 %; aligned to the start edge, centred vertically.
class FadeBox : public ChildSwapBox {
    Q_OBJECT
public:
    explicit FadeBox(QWidget* child, const QString& key = {}, QWidget* parent = nullptr);
};

/// Anchored bottom-right; a new child enters in 300 ms, fading in and growing from 80 %,
/// while the old one fades out.
class FadeScaleBox : public ChildSwapBox {
    Q_OBJECT
public:
    explicit FadeScaleBox(QWidget* child, const QString& key = {}, QWidget* parent = nullptr);
};

/// Plays the fade-and-grow entrance on a widget the first time it is shown, never again.
class EntrancePlayer : public QObject {
    Q_OBJECT
public:
    explicit EntrancePlayer(QWidget* target);
    ValueAnimation* animation() const { return m_animation; }
    bool hasPlayed() const { return m_played; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FadeScaleEffect* m_effect;
    ValueAnimation* m_animation;
    bool m_played = false;
};

/// Plays a 300 ms fade-and-grow entrance the first time it is shown, never again.
class FadeScaleEnterBox : public QWidget {
    Q_OBJECT
public:
    explicit FadeScaleEnterBox(QWidget* child, QWidget* parent = nullptr);
    QWidget* child() const { return m_child; }
    ValueAnimation* animation() const { return m_player->animation(); }
    bool hasPlayed() const { return m_player->hasPlayed(); }

private:
    QWidget* m_child;
    EntrancePlayer* m_player;
};

}  // namespace veskar
