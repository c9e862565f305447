#pragma once

#include <QGraphicsEffect>
#include <QPointer>
#include <QWidget>

namespace veskar {

/// Paints a widget (with its children) turned about its centre by a small angle, so a live
/// card can wobble without being laid out again.
class WobbleEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    /// `target`: the widget the effect is set on, painted with its own layout direction.
    explicit WobbleEffect(QWidget* target, QObject* parent = nullptr);
    /// In radians, clockwise.
    void setAngle(double radians);
    double angle() const { return m_angle; }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    QPointer<QWidget> m_target;
    double m_angle = 0;
};

}  // namespace veskar
