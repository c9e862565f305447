#pragma once

#include "widgets/Themed.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace veskar {

class ValueAnimation;

/// Paints a page transition from pictures of the two pages: in mobile view the incoming page
/// slides over the page beneath, which moves a third of its width aside, with an edge shadow
/// beside the incoming page; in the wider views the incoming page fades in over it.
class PageTransitionCanvas : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit PageTransitionCanvas(QWidget* parent = nullptr);

    /// Shows the canvas over the pages until stop; closing runs the animation backwards.
    void start(const QPixmap& beneath, const QPixmap& above, bool slide, bool closing, ValueAnimation* animation);
    void stop();
    bool isRunning() const { return !m_animation.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_beneath;
    QPixmap m_above;
    bool m_slide = false;
    bool m_closing = false;
    QPointer<ValueAnimation> m_animation;
};

}  // namespace veskar
