#pragma once

#include <QGraphicsEffect>

namespace veskar {

/// Opacity and scale of an animated child at a progress (0..1).
struct FadeFrame {
    double opacity;
    double scale;
};

/// The fade-and-scale frames every animated box of the kit uses.
struct FadeScaleEnterTransition {
    /// The entrance: opacity rises linearly over the first 30 %, size grows from 70 % over
    /// the whole progress (decelerating).
    static FadeFrame enter(double progress);
    /// Fade through: the old child fades out over the first 30 % (accelerating).
    static FadeFrame fadeThroughOld(double progress);
    /// Fade through: the new child waits, then fades in and grows from 92 % (decelerating).
    static FadeFrame fadeThroughNew(double progress);
    /// Fade-scale: the new child fades in over the first 30 % and grows from 80 %.
    static FadeFrame fadeScaleNew(double progress);
    /// Fade-scale: the old child fades out.
    static FadeFrame fadeScaleOld(double progress);
};

/// Paints a widget (with its children) at an opacity and a scale about an anchor.
class FadeScaleEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit FadeScaleEffect(Qt::Alignment anchor = Qt::AlignCenter, QObject* parent = nullptr);
    void setFrame(const FadeFrame& frame);
    FadeFrame frame() const { return m_frame; }

protected:
    void draw(QPainter* painter) override;

private:
    Qt::Alignment m_anchor;
    FadeFrame m_frame{1, 1};
};

}  // namespace veskar
