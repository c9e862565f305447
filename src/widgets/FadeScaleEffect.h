#pragma once

#include "widgets/FadeFrame.h"

#include <QGraphicsEffect>

namespace veskar {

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
