/*
 * Draws a stored pixmap stretched over the whole widget, with rounded corners, scaled about its
 * centre and made translucent as asked. The setters store a value and request a repaint, and
 * paintEvent combines them. The widget starts hidden and lets mouse events through, so its owner
 * has to show it and drags underneath go on undisturbed.
 */
#include "widgets/CardGhost.h"

#include <QPainter>
#include <QPainterPath>

namespace veskar {

CardGhost::CardGhost(QWidget* parent) : Themed<QWidget>(parent)
{
    setObjectName(QStringLiteral("cardGhost"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void CardGhost::setPicture(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void CardGhost::setRaised(bool raised)
{
    m_raised = raised;
    update();
}

void CardGhost::setFade(double scale, double opacity)
{
    m_scale = scale;
    m_opacity = opacity;
    update();
}

void CardGhost::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(m_opacity);
    // Moving the origin to the centre, scaling and moving back keeps the centre fixed: at width
    // 200 and scale 0.5 the left edge goes from 0 to 50 and the right from 200 to 150.
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(m_scale, m_scale);
    p.translate(-width() / 2.0, -height() / 2.0);
    const double r = theme().tokens().radius.medium;
    if (m_raised) {
        // A soft shadow under the lifted card.
        for (int i = 1; i <= 4; ++i) {
            QColor shade(0, 0, 0, 14);
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawRoundedRect(QRectF(rect()).adjusted(-i, -i + 2, i, i + 2), r + i, r + i);
        }
    }
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), r, r);
    p.setClipPath(clip);
    p.drawPixmap(rect(), m_picture);
}

}  // namespace veskar
