#pragma once

#include "widgets/Themed.h"

#include <QPixmap>
#include <QWidget>

namespace veskar {

/// A picture of a card drawn above the grid: the card that follows the pointer (raised), the
/// released card springing into its place, or a deleted card shrinking and fading out.
class CardGhost : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit CardGhost(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);
    void setRaised(bool raised);
    /// Scale about the centre and opacity of the picture.
    void setFade(double scale, double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    bool m_raised = false;
    double m_scale = 1;
    double m_opacity = 1;
};

}  // namespace veskar
