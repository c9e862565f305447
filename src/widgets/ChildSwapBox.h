#pragma once

#include "widgets/FadeFrame.h"
#include "widgets/Themed.h"

#include <QPointer>
#include <QWidget>

namespace veskar {

class ValueAnimation;

/// Shows one child; a child of another kind or key replaces it with an animated change, one
/// of the same kind and key at once. The box parents the children it is given and never
/// deletes one: a replaced child is hidden once it has faded out and handed back with
/// released(child), still the box's child until its owner deletes it or moves it elsewhere.
class ChildSwapBox : public Themed<QWidget> {
    Q_OBJECT
public:
    using FrameAt = FadeFrame (*)(double progress);

    void setChild(QWidget* child, const QString& key = {});
    QWidget* child() const { return m_child; }
    /// The child fading out, while there is one.
    QWidget* leavingChild() const { return m_old; }
    ValueAnimation* animation() const { return m_animation; }
    QSize sizeHint() const override;

signals:
    void released(QWidget* child);

protected:
    /// anchor: where the children sit and scale about (start edge or bottom-right corner).
    ChildSwapBox(QWidget* child, const QString& key, Qt::Alignment anchor, FrameAt oldFrame, FrameAt newFrame,
        QWidget* parent);
    void applyTheme() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void place(QWidget* w);
    void onProgress();
    void retire(QPointer<QWidget>& slot);

    QPointer<QWidget> m_child;
    QPointer<QWidget> m_old;
    QString m_key;
    Qt::Alignment m_anchor;
    FrameAt m_oldFrame;
    FrameAt m_newFrame;
    ValueAnimation* m_animation;
};

}  // namespace veskar
